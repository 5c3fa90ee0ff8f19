/*
 * Reads a recovery note of at most kMaxBytes through the descriptor PlainFile opened, and turns
 * the note's text into the canonical path of a plain .qmz file lying inside the root folder, or
 * empty otherwise.
 */
#include "RecoveryNote.h"

#include "sharedfolder/PlainFile.h"

#include <QFile>
#include <QFileInfo>

bool RecoveryNote::read(const QString &file, QString &text)
{
    PlainFile checked(file, kMaxBytes);
    QFile note;
    if (!checked.isOpen() || !note.open(checked.descriptor(), QIODevice::ReadOnly))
        return false;
    // Reading one byte past the cap tells a note that is too long from one exactly at the limit.
    const QByteArray bytes = note.read(kMaxBytes + 1);
    if (bytes.size() > kMaxBytes)
        return false;
    text = QString::fromUtf8(bytes);
    return true;
}

QString RecoveryNote::subjectIn(const QString &rootFolder, const QString &note)
{
    const QString path = note.trimmed();
    const QFileInfo file(path);
    if (path.isEmpty() || file.isRelative() || !isPlainFile(path) || file.suffix() != QLatin1String("qmz"))
        return QString();
    const QString root = QFileInfo(rootFolder).canonicalFilePath();
    const QString subject = file.canonicalFilePath();
    // The added slash keeps out a sibling such as /data2 when the root is /data.
    return !root.isEmpty() && subject.startsWith(root + QLatin1Char('/')) ? subject : QString();
}

bool RecoveryNote::isPlainFile(const QString &path)
{
    const QFileInfo file(path);
    return !file.isSymLink() && file.isFile();
}
