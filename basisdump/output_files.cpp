#include "output_files.h"

#include <QFileInfo>

#include "dump_errors.h"

QIODevice& OutputFiles::Open(const std::string& path) {
    const QString name = QFile::decodeName(path.c_str());
    const QFileInfo target(name);
    for (const auto& file : files_)
        if (QFileInfo(file->fileName()).absoluteFilePath() == target.absoluteFilePath())
            throw BadRequest("'" + path + "' is named by two outputs; give each its own file");
    if (target.isDir()) throw BadRequest("'" + path + "' is a folder; give a file name");
    if (target.exists() && !replaceExisting_)
        throw BadRequest("'" + path + "' exists; add --force to replace it");

    auto file = std::make_unique<QSaveFile>(name);
    if (!file->open(QIODevice::WriteOnly))
        throw BadRequest("cannot create '" + path + "': " + file->errorString().toStdString() +
                         "; give a path in a folder that exists and is writable");
    files_.push_back(std::move(file));
    return *files_.back();
}

void OutputFiles::CommitAll() {
    for (const auto& file : files_)
        if (!file->commit())
            throw WriteFailure("cannot write '" +
                               QFile::encodeName(file->fileName()).toStdString() +
                               "': " + file->errorString().toStdString());
    files_.clear();
}
