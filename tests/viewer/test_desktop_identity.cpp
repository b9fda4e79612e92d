// The running viewer names itself by the menu entry that packaging/ installs,
// so that a desktop matches its windows to that entry.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QGuiApplication>

TEST(DesktopIdentity, IsThePackagedEntrysName) {
    const QFileInfo entry(QStringLiteral(PACKAGED_DESKTOP_ENTRY));
    ASSERT_TRUE(entry.exists()) << entry.filePath().toStdString();
    EXPECT_EQ(QGuiApplication::desktopFileName() + QStringLiteral(".desktop"), entry.fileName());
}
