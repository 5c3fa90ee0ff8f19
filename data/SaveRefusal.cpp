#include "SaveRefusal.h"

#include "FolderReach.h"
#include "ReachedFolders.h"
#include "SharedConnection.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include <cerrno>
#include <cstring>

#include <sqlite3.h>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("SaveRefusal", text); }

bool hasOwnCause(const StoreResult &result)
{
    return result == StoreResult::Busy || result == StoreResult::Changed;
}

// The file's disk or share failed a read or write of the operation, does
// not answer now, or went from under its folder: whatever stat(2) says of
// the file then, it is not gone.
bool failedToReach(const StoreResult &result, const QString &path)
{
    return !hasOwnCause(result)
           && (FolderReach::isOutOfReach(result.systemError())
               || FolderReach::isOutOfReach(FolderReach::statError(path)) || ReachedFolders::isLost(path));
}

// Why the file of a refused save is not there; empty when it is, or when the
// refusal has a cause of its own.
QString whyAbsent(const StoreResult &result, const QString &path)
{
    if (hasOwnCause(result))
        return QString();
    return failedToReach(result, path) ? SaveRefusal::outOfReach()
                                       : SaveRefusal::absence(FolderReach::statError(path));
}

// Why the lock refused the file, lost its hold or could not reach its
// folder; empty when none of these.
QString lockProblem(const StoreResult &result)
{
    const StationLockVerdict::Kind kind = result.lock().kind;
    if (hasOwnCause(result) || kind == StationLockVerdict::Kind::None || kind == StationLockVerdict::Kind::Busy)
        return QString();
    return SaveRefusal::lockReason(result.lock());
}

// A file out of reach is not gone: once its disk answers again, a retry
// saves; nor is a file whose lock was lost or refused.
bool mayRetry(const StoreResult &result, const QString &path)
{
    return result == StoreResult::Busy || !lockProblem(result).isEmpty() || failedToReach(result, path);
}

bool claimsDamage(const StoreResult &result)
{
    return result.sqliteCode() == SQLITE_CORRUPT || result.sqliteCode() == SQLITE_NOTADB;
}

// SQLite takes what a read brought for damage, also where the share failed
// midway and brought less than the file holds: the damage is told only when
// a read of the whole file finds it; otherwise the read is what failed.
// Looked at once: the result handed back claims nothing more.
StoreResult asFound(const StoreResult &result, const QString &path)
{
    if (!claimsDamage(result))
        return result;
    const bool damaged = !SharedConnection::integrityProblem(path, QStringLiteral("refusal")).isEmpty();
    return {result.code(), result.cause(), result.lock(), damaged ? 0 : SQLITE_IOERR,
            damaged ? result.systemError() : EIO};
}

QString shown(const QByteArray &path) { return QDir::toNativeSeparators(QFile::decodeName(path)); }

// What lies in the way of the lock, named for the examiner to remove.
QString refusedPlace(const StationLockVerdict &refused)
{
    switch (refused.place) {
    case StationLockVerdict::Place::NotANote:
        return tr("на месте блокировки %1 лежит не файл; уберите это").arg(shown(refused.path));
    case StationLockVerdict::Place::NotAFolder:
        return tr("на месте папки блокировок %1 лежит не папка; уберите это").arg(shown(refused.path));
    case StationLockVerdict::Place::Link:
        return tr("%1 — ссылка, а через ссылки программа ничего не читает и не изменяет; уберите её").arg(shown(refused.path));
    case StationLockVerdict::Place::CachingShare:
        return tr("сетевая папка %1 подключена через sshfs с кэшем: другой компьютер может прочитать из кэша старые "
                  "данные файла и испортить его; подключите её заново с параметрами -o %2")
            .arg(shown(refused.path), QLatin1String(StationLockTerms::kSafeSshfsOptions));
    case StationLockVerdict::Place::UnreadShare:
        return tr("сетевая папка %1 подключена через sshfs, а её параметры не видны этой программе: процесс sshfs, "
                  "который её обслуживает, здесь не виден (он запущен в другом контейнере, или /proc смонтирован "
                  "с hidepid); без параметров -o %2 другой компьютер может испортить файл; подключите её заново с "
                  "этими параметрами в системе, где работает программа")
            .arg(shown(refused.path), QLatin1String(StationLockTerms::kSafeSshfsOptions));
    case StationLockVerdict::Place::UserSpaceShare:
        return tr("папка %1 подключена через %2 — файловую систему в пространстве пользователя, которая держит свои "
                  "копии файлов и списков папок: другой компьютер может прочитать из них старые данные файла и "
                  "испортить его, поэтому файлы здесь только читаются; чтобы изменять их, перенесите их в локальную "
                  "папку, подключите папку через sshfs с параметрами -o %3 или как сетевую папку SMB либо NFS "
                  "(mount -t cifs, mount -t nfs)")
            .arg(shown(refused.path), QString::fromLocal8Bit(refused.mountKind),
                 QLatin1String(StationLockTerms::kSafeSshfsOptions));
    case StationLockVerdict::Place::TakesNoFile:
        break;
    }
    return tr("папка блокировок %1 не принимает файлов (%2), а без блокировки файл не изменяется")
        .arg(shown(refused.path), QString::fromLocal8Bit(strerror(refused.error)));
}

// A time of today by the clock, of another day with its date.
QString moment(const QDateTime &time, const QString &clock)
{
    const QDateTime local = time.toLocalTime();
    return local.toString(local.date() == QDate::currentDate() ? clock : QStringLiteral("dd.MM.yyyy ") + clock);
}

QString seconds(std::chrono::milliseconds time)
{
    return QLocale().toString(double(time.count()) / 1000, 'f', 1);
}

// A program of this computer that holds the file: by name and process,
// and what to do when it is stopped.
QString localHolder(const StationLockVerdict &holder)
{
    const QString who = holder.program.isEmpty()
                            ? tr("файл занят программой на этом компьютере (процесс %1)").arg(holder.pid)
                            : tr("файл занят программой «%1» на этом компьютере (процесс %2)")
                                  .arg(holder.program)
                                  .arg(holder.pid);
    return holder.stopped ? who + tr("; она остановлена и держит файл, пока её не продолжат или не завершат") : who;
}

// Who holds a busy file: the stations, when more than one; the station and
// since when; a program of this computer; or another program.
QString holders(const StationLockVerdict &holder)
{
    if (holder.otherHosts.size() > 1)
        return tr("файл занят программами на компьютерах «%1»").arg(holder.otherHosts.join(QStringLiteral("», «")));
    if (!holder.otherHost && holder.pid > 0)
        return localHolder(holder);
    if (!holder.otherHost)
        return tr("файл занят другой программой");
    if (!holder.since.isValid())
        return tr("файл занят программой на компьютере «%1»").arg(holder.host);
    return tr("файл занят программой на компьютере «%1» с %2")
        .arg(holder.host, moment(holder.since, QStringLiteral("hh:mm")));
}

// From when the holders' notes, left unchanged, are taken for left: empty
// when unknown.
QString takeOver(const StationLockVerdict &holder)
{
    if (!holder.takeOverFrom.isValid())
        return QString();
    const QString when = moment(holder.takeOverFrom, QStringLiteral("hh:mm:ss"));
    return holder.otherHosts.size() > 1 ? tr("; если они не отвечают, файл можно будет занять с %1").arg(when)
                                        : tr("; если она не отвечает, файл можно будет занять с %1").arg(when);
}

int ask(QWidget *parent, const QString &text, QMessageBox::StandardButton first, const QString &firstLabel,
        QMessageBox::StandardButton second, const QString &secondLabel)
{
    QMessageBox box(QMessageBox::Warning, QObject::tr("Воркел"), text, QMessageBox::NoButton, parent);
    box.addButton(first)->setText(firstLabel);
    box.addButton(second)->setText(secondLabel);
    box.setDefaultButton(first);
    return box.exec();
}

QString notSaved(const QString &edit)
{
    return edit.isEmpty() ? QString() : tr("\nНе сохранено: %1.").arg(edit);
}

}  // namespace

bool SaveRefusal::isAway(const StoreResult &result, const QString &path)
{
    return result.lock().kind == StationLockVerdict::Kind::Failed || failedToReach(asFound(result, path), path);
}

QString SaveRefusal::reason(const StoreResult &refused, const QString &path)
{
    const StoreResult result = asFound(refused, path);
    if (result == StoreResult::Busy)
        return busyReason(result.lock());
    if (result == StoreResult::Changed)
        return result.cause();
    const QString problem = lockProblem(result);
    if (!problem.isEmpty())
        return problem;
    const QString absent = whyAbsent(result, path);
    if (!absent.isEmpty())
        return tr("файл %1").arg(absent);
    if (!QFileInfo(path).isFile())
        return tr("это не обычный файл");
    if (!result.cause().isEmpty())
        return result.cause();
    return tr("файл недоступен для записи или диск заполнен");
}

QString SaveRefusal::lockReason(const StationLockVerdict &verdict)
{
    switch (verdict.kind) {
    case StationLockVerdict::Kind::None:
        break;
    case StationLockVerdict::Kind::Busy:
        return busyReason(verdict);
    case StationLockVerdict::Kind::Refused:
        return refusedPlace(verdict);
    case StationLockVerdict::Kind::Lost:
        return tr("блокировка файла потеряна, пока этот компьютер не отвечал или не было "
                  "связи с сетевой папкой; файл мог занять другой компьютер");
    case StationLockVerdict::Kind::Failed:
        return tr("нет связи с папкой блокировок файла");
    case StationLockVerdict::Kind::Slow:
        return tr("папка %1 отвечает слишком медленно, чтобы занять файл: на это ушло %2 с при допустимых %3 с")
            .arg(shown(verdict.path), seconds(verdict.took), seconds(verdict.allowed));
    }
    return QString();
}

QString SaveRefusal::busyReason(const StationLockVerdict &holder)
{
    return holders(holder) + takeOver(holder);
}

QString SaveRefusal::outOfReach()
{
    return tr("недоступен: нет связи с диском или сетевой папкой, где он лежит");
}

QString SaveRefusal::absence(int error)
{
    if (error == 0)
        return QString();
    if (FolderReach::isOutOfReach(error))
        return outOfReach();
    return tr("не найден: он переименован, перемещён или удалён");
}

QString SaveRefusal::failure(const StoreResult &result, const QString &path, const QString &edit)
{
    return tr("Не удалось сохранить изменение в файл обследуемого:\n%1\n(%2)")
               .arg(QDir::toNativeSeparators(path), reason(result, path))
           + notSaved(edit);
}

void SaveRefusal::tellLost(QWidget *parent, const StoreResult &result, const QString &path)
{
    QMessageBox::warning(parent, QObject::tr("Воркел"), failure(result, path) + tr("\nИзменение не сохранено."));
}

QString SaveRefusal::text(const StoreResult &refused, const QString &path, bool canClose, const QString &edit)
{
    const StoreResult result = asFound(refused, path);
    const QString file = QDir::toNativeSeparators(path);
    if (result == StoreResult::Changed)
        return tr("%1: изменение не сохранено, показано то, что записано в файле.").arg(result.cause())
               + notSaved(edit);
    const QString head = failure(result, path, edit);
    if (mayRetry(result, path))
        return head + tr("\nПовторить сохранение или отменить изменение?");
    const QString absent = whyAbsent(result, path);
    if (!absent.isEmpty())
        return tr("Файл обследуемого %1 %2.\n"
                  "Изменение не сохранено и хранится только в памяти программы.%3%4")
            .arg(file, absent, notSaved(edit), canClose ? tr("\nЗакрыть обследуемого?") : QString());
    return head + tr("\nИзменение отменено, показано то, что записано в файле.");
}

SaveRefusal::Outcome SaveRefusal::settle(QWidget *parent, const QString &path, StoreResult result,
                                         const std::function<StoreResult()> &save, bool canClose,
                                         const QString &edit)
{
    for (result = asFound(result, path); mayRetry(result, path); result = asFound(save(), path)) {
        if (ask(parent, text(result, path, canClose, edit), QMessageBox::Retry, tr("Повторить сохранение"),
                QMessageBox::Discard, tr("Отменить изменение"))
            != QMessageBox::Retry)
            return Outcome::Dropped;
    }
    if (result == StoreResult::Ok)
        return Outcome::Saved;
    // Gone, the edit stays in memory: a later save puts it in once the file
    // is back.
    if (!whyAbsent(result, path).isEmpty()) {
        if (!canClose) {
            QMessageBox::warning(parent, QObject::tr("Воркел"), text(result, path, false, edit));
            return Outcome::Kept;
        }
        return ask(parent, text(result, path, true, edit), QMessageBox::Close, tr("Закрыть обследуемого"),
                   QMessageBox::Cancel, tr("Оставить открытым"))
                       == QMessageBox::Close
                   ? Outcome::CloseSubject
                   : Outcome::Kept;
    }
    QMessageBox::warning(parent, QObject::tr("Воркел"), text(result, path, canClose, edit));
    return Outcome::Dropped;
}
