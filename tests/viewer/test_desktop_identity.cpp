// The running viewer names itself by the menu entry that packaging/ installs,
// so that a desktop matches its windows to that entry and shows its icon.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// An icon theme in `folder` with one 48-pixel icon, `name`.
bool MakeIconTheme(const QString& folder, const QString& name) {
    const QDir theme(folder + QStringLiteral("/hicolor"));
    if (!theme.mkpath(QStringLiteral("48x48/apps"))) return false;
    QFile index(theme.filePath(QStringLiteral("index.theme")));
    if (!index.open(QIODevice::WriteOnly)) return false;
    index.write(
        "[Icon "
        "Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
    QImage icon(48, 48, QImage::Format_ARGB32);
    icon.fill(Qt::black);
    return icon.save(theme.filePath(QStringLiteral("48x48/apps/") + name + QStringLiteral(".png")));
}

}  // namespace

TEST(DesktopIdentity, IsThePackagedEntrysNameAndIcon) {
    const QFileInfo entry(QStringLiteral(PACKAGED_DESKTOP_ENTRY));
    ASSERT_TRUE(entry.exists()) << entry.filePath().toStdString();
    EXPECT_EQ(QGuiApplication::desktopFileName() + QStringLiteral(".desktop"), entry.fileName());

    // The window icon is looked up in the icon theme when it is used, so a
    // theme that holds the entry's icon, as an installed system does, gives it.
    const QString iconName = QSettings(entry.filePath(), QSettings::IniFormat)
                                 .value(QStringLiteral("Desktop Entry/Icon"))
                                 .toString();
    ASSERT_FALSE(iconName.isEmpty());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(MakeIconTheme(folder.path(), iconName));
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    QIcon::setThemeSearchPaths({folder.path()});
    QIcon::setThemeName(QStringLiteral("hicolor"));
    const QIcon icon = QGuiApplication::windowIcon();
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon.name(), iconName);
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(themeName);
}
