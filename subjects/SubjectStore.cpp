#include "SubjectStore.h"

#include "data/Inspection.h"
#include "data/InspectionMedia.h"
#include "data/InspectionStore.h"
#include "data/SaveRefusal.h"
#include "data/sharedfolder/StationLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

const QString kSubjectExtension = QStringLiteral(".qmz");

QString tr(const char *text) { return QCoreApplication::translate("SubjectStore", text); }

// The letters FAT, exFAT and Windows shares refuse in a name, each named once as «x».
QString refusedLetters(const QString &name)
{
    static const QString refused = QStringLiteral(":?*<>|\"\\");
    QStringList named;
    for (const QChar c : refused) {
        if (name.contains(c))
            named << QStringLiteral("«%1»").arg(c);
    }
    return named.join(QStringLiteral(", "));
}

// The subject files of an entry: a subject itself, or those in a folder and below.
QStringList subjectsOf(const QString &path, bool folder)
{
    if (!folder)
        return {path};
    QStringList subjects;
    // Links and what else is not a file are named too: their locks refuse them.
    QDirIterator files(path, {QLatin1Char('*') + kSubjectExtension}, QDir::Files | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext())
        subjects << files.next();
    return subjects;
}

// The locks of the entry's subjects, held while the result lives: none is
// changed in the middle of another station's write, nor where its lock is
// refused. Stops at the first that does not let its subject change.
// Each held lock keeps descriptors open (its note's, and those of the lock
// folders it was reached through): a folder of some hundred subjects needs
// more than a desktop's usual soft limit (1024), raised as far as the hard one.
void allowDescriptorsFor(int locks)
{
    constexpr rlim_t kPerLock = 2, kSpare = 64;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return;
    const rlim_t open = QDir(QStringLiteral("/proc/self/fd")).count();
    const rlim_t wanted = open + kPerLock * rlim_t(locks) + kSpare;
    if (wanted <= limit.rlim_cur)
        return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

std::vector<std::unique_ptr<StationLock>> lockSubjects(const QString &path, bool folder,
                                                       SubjectStore::Refusal *refusal)
{
    std::vector<std::unique_ptr<StationLock>> held;
    const QStringList subjects = subjectsOf(path, folder);
    allowDescriptorsFor(subjects.size());
    for (const QString &subject : subjects) {
        held.push_back(std::make_unique<StationLock>(subject));
        if (!held.back()->allows()) {
            *refusal = {subject, held.back()->verdict()};
            break;
        }
    }
    return held;
}

// What the lock found, with the subject it found it at when that is inside the entry.
QString lockedCause(const QString &entry, const SubjectStore::Refusal &locked)
{
    const QString why = SaveRefusal::lockReason(locked.lock);
    if (locked.path == entry)
        return why;
    return QStringLiteral("%1 — %2").arg(QDir::toNativeSeparators(QDir(entry).relativeFilePath(locked.path)), why);
}

QString subjectPathOf(const QString &folder, const QString &pattern, int number)
{
    return folder + QLatin1Char('/') + QString(pattern).replace(QLatin1String("%0"), QString::number(number))
           + kSubjectExtension;
}

}  // namespace

QString SubjectStore::createFolder(const QString &parent, const QString &pattern)
{
    QDir dir(parent);
    for (int i = 0; i < kNameAttempts; ++i) {
        const QString name = pattern.arg(i);
        if (dir.mkdir(name))
            return dir.filePath(name);
    }
    return QString();
}

QString SubjectStore::createSubject(const QString &folder, const QString &pattern, StoreResult *result)
{
    for (int i = 0; i < kNameAttempts; ++i) {
        const QString candidate = subjectPathOf(folder, pattern, i);
        if (QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink())
            continue;
        InspectionStore store(candidate, InspectionStore::NewFile);
        if (store.nameTaken())
            continue;
        *result = store.isOpen() ? store.outcome(store.createTable(), StoreResult::NotWritten) : store.openFailure();
        return candidate;
    }
    *result = StoreResult::NotWritten;
    return QString();
}

// A name ends up as a file name in the entry's own folder: a separator would
// move it elsewhere, a leading dot would hide it (or make "." and ".."), ""
// would leave ".qmz". Dots inside are initials: "Петров П.П." is a name.
SubjectStore::NameProblem SubjectStore::checkName(const QString &text)
{
    const QString name = text.trimmed();
    if (name.isEmpty())
        return NameProblem::Empty;
    if (name.startsWith(QLatin1Char('.')))
        return NameProblem::LeadingDot;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return NameProblem::Separator;
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return NameProblem::Control;
    }
    return NameProblem::None;
}

int SubjectStore::longestOwnedName(const QString &path, const QString &text, bool folder)
{
    const int base = text.trimmed().toUtf8().size();
    if (folder)
        return base;
    static const int stampedVideo = QByteArray(".ddMMyyyyhhmmss.avi").size();
    int longest = base + qMax(stampedVideo, kSubjectExtension.size());
    Inspection subject;
    subject.load(path);
    const int oldBase = InspectionMedia::subjectBaseName(subject).toUtf8().size();
    for (const Inspection::_Test &test : subject.tests) {
        const int video = QFileInfo(InspectionMedia::testVideoName(subject, test)).fileName().toUtf8().size();
        longest = qMax(longest, base + video - oldBase);
    }
    return longest;
}

int SubjectStore::nameLimit(const QString &folder)
{
    const long limit = pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return limit > 0 ? int(qMin<long>(limit, std::numeric_limits<int>::max())) : 255;
}

QString SubjectStore::renamedPath(const QString &path, const QString &text, bool folder)
{
    return QFileInfo(path).absolutePath() + QLatin1Char('/') + text.trimmed() + (folder ? QString() : kSubjectExtension);
}

QString SubjectStore::rename(const QString &path, const QString &text, bool folder, NameProblem *problem,
                             Refusal *locked)
{
    *locked = Refusal();
    *problem = checkName(text);
    if (*problem != NameProblem::None)
        return QString();
    const QString target = renamedPath(path, text, folder);
    if (target == path) {
        *problem = NameProblem::Unchanged;
        return QString();
    }
    if (longestOwnedName(path, text, folder) > nameLimit(QFileInfo(path).absolutePath())) {
        *problem = NameProblem::TooLong;
        return QString();
    }
    // rename(2) would put a folder in place of an empty one of that name; a
    // case-only change names the same entry on case-blind disks.
    if (QFileInfo::exists(target) && target.compare(path, Qt::CaseInsensitive) != 0) {
        *problem = NameProblem::Taken;
        return QString();
    }
    const auto held = lockSubjects(path, folder, locked);
    if (!locked->path.isEmpty()) {
        *problem = NameProblem::Locked;
        return QString();
    }
    if (folder ? !QDir().rename(path, target) : !QFile::rename(path, target)) {
        *problem = NameProblem::Failed;
        return QString();
    }
    return target;
}

QString SubjectStore::refusedName(const QString &path, const QString &text, bool folder)
{
    const QString why = tr("Не удалось переименовать «%1»: диск не принял имя «%2».")
                            .arg(QFileInfo(path).fileName(), text.trimmed());
    // A subject's name is followed by its extension: only a folder's can end the file name.
    const QString name = QFileInfo(renamedPath(path, text, folder)).fileName();
    QStringList refused;
    const QString letters = refusedLetters(name);
    if (!letters.isEmpty())
        refused << tr("в именах символы %1").arg(letters);
    if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        refused << tr("имена, оканчивающиеся точкой или пробелом");
    if (refused.isEmpty())
        return why;
    return why + tr(" Некоторые диски (флешки FAT и exFAT, сетевые папки Windows) не допускают %1.")
                     .arg(refused.join(tr(" и ")));
}

QString SubjectStore::renameRefusal(const QString &path, const QString &text, bool folder, NameProblem problem,
                                   const Refusal &locked)
{
    QString why;
    switch (problem) {
    case NameProblem::None:
    case NameProblem::Unchanged:
        return QString();
    case NameProblem::Empty:
        why = tr("Имя не может быть пустым.");
        break;
    case NameProblem::Separator:
        why = tr("Имя не может содержать символы «/» и «\\».");
        break;
    case NameProblem::LeadingDot:
        why = tr("Имя не может начинаться с точки.");
        break;
    case NameProblem::Control:
        why = tr("Имя не может содержать переводы строки и управляющие символы.");
        break;
    case NameProblem::TooLong:
        why = tr("Имя слишком длинное: самое длинное из имён файлов займёт %1 байт, "
                 "а файловая система допускает не больше %2.")
                  .arg(longestOwnedName(path, text, folder))
                  .arg(nameLimit(QFileInfo(path).absolutePath()));
        break;
    case NameProblem::Taken:
        why = tr("Имя «%1» в этой папке уже занято.").arg(text.trimmed());
        break;
    case NameProblem::Locked:
        why = tr("Не удалось переименовать «%1»: %2.").arg(QFileInfo(path).fileName(), lockedCause(path, locked));
        break;
    case NameProblem::Failed:
        why = refusedName(path, text, folder);
        break;
    }
    return why + QLatin1Char('\n') + tr("Прежнее имя сохранено.");
}

QStringList SubjectStore::subjectFiles(const QString &subjectPath)
{
    QStringList files{subjectPath};
    Inspection subject;
    // A damaged or foreign file lists no tests, so no videos.
    subject.load(subjectPath);
    const InspectionMedia::OtherOwners others = InspectionMedia::otherOwners(subjectPath);
    for (const Inspection::_Test &test : subject.tests) {
        const QString video = InspectionMedia::testVideoName(subject, test);
        const bool theirs = !others.ownerOf(QFileInfo(video).fileName()).isEmpty();
        if (QFileInfo(video).isFile() && !files.contains(video) && !theirs)
            files << video;
    }
    for (const QString &path : InspectionMedia::preTestFiles(subjectPath)) {
        if (others.ownerOf(QFileInfo(path).fileName()).isEmpty())
            files << path;
    }
    return files;
}

SubjectStore::Refusal SubjectStore::trashSubject(const QString &subjectPath)
{
    Refusal refusal;
    const auto held = lockSubjects(subjectPath, false, &refusal);
    if (!refusal.path.isEmpty())
        return refusal;
    for (const QString &file : subjectFiles(subjectPath)) {
        if (!InspectionMedia::moveToTrash(file))
            return {file, StationLockVerdict()};
    }
    return refusal;
}

QString SubjectStore::trashRefusal(const Refusal &refusal)
{
    const QString head = tr("Не удалось переместить в корзину файл\n%1\nОстальные файлы обследуемого не тронуты.")
                             .arg(refusal.path);
    if (refusal.lock.kind == StationLockVerdict::Kind::None)
        return head;
    return head + QStringLiteral("\n(%1)").arg(SaveRefusal::lockReason(refusal.lock));
}

SubjectStore::Refusal SubjectStore::removeFolder(const QString &folder)
{
    Refusal refusal;
    const auto held = lockSubjects(folder, true, &refusal);
    if (!refusal.path.isEmpty())
        return refusal;
    if (!QDir(folder).removeRecursively())
        refusal.path = folder;
    return refusal;
}

QString SubjectStore::folderRemovalRefusal(const QString &folder, const Refusal &refusal)
{
    if (refusal.lock.kind == StationLockVerdict::Kind::None)
        return tr("Папку %1 не удалось удалить полностью.").arg(folder);
    return tr("Не удалось удалить папку %1: %2.\nВ ней ничего не тронуто.").arg(folder, lockedCause(folder, refusal));
}
