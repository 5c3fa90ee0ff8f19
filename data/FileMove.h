#pragma once

#include <QString>

// Files put at a new name whole, never over another file nor a link: a
// recording's video on its way to its test, its recovery copy or back.
class FileMove
{
public:
    // Moves a file to a new name, across file systems too. The file ends
    // whole at the new name or, when false, whole at the old one with nothing
    // at the new name: across file systems it is copied beside the new name,
    // on the disk before it takes that name, and only then removed at the old
    // one. why, when given, is set to the cause of a failure in words for the
    // examiner ("диск заполнен: …").
    static bool move(const QString &from, const QString &to, QString *why = nullptr);
    // Writes the whole of an open file at a new name as move copies across
    // file systems; the open file is left as it is.
    static bool copyOpenFile(int descriptor, const QString &to, QString *why = nullptr);
};
