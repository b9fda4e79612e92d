#pragma once

#include <QSaveFile>
#include <memory>
#include <string>
#include <vector>

// Output files that appear whole or not at all. Each is written to a
// temporary file beside its target and renamed over it by CommitAll; if
// the run fails before then, the temporaries go and every target stays
// as it was.
class OutputFiles {
public:
    explicit OutputFiles(bool replaceExisting) : replaceExisting_(replaceExisting) {}

    // Checks the target and opens its temporary. Throws BadRequest when the
    // target exists (unless replacing), is a folder, is named twice, or
    // cannot be created.
    QIODevice& Open(const std::string& path);

    // Renames every temporary over its target. Throws WriteFailure.
    void CommitAll();

private:
    bool replaceExisting_;
    std::vector<std::unique_ptr<QSaveFile>> files_;
};
