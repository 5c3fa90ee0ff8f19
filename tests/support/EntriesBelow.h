#pragma once

#include <QDirIterator>
#include <QStringList>

// The paths of the entries below a folder, at any depth, of the kinds the
// filters take and, where names are given, named as one of them.
inline QStringList entriesBelow(const QString &folder, QDir::Filters filters, const QStringList &names = {})
{
    QStringList found;
    for (QDirIterator it(folder, names, filters, QDirIterator::Subdirectories); it.hasNext();)
        found << it.next();
    return found;
}
