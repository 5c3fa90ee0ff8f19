/*
 * Turns a failed read's StoreResult into a message for the examiner. A busy file, or one whose
 * disk or share is away, also gets a Retry/Cancel choice. settle repeats a read until it succeeds
 * or the examiner stops. rereadTest and readRecording run Inspection's reads through settle,
 * naming the test in the message.
 */
#include "ReadRefusal.h"

#include "Inspection.h"
#include "SaveRefusal.h"
#include "TestCaption.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("ReadRefusal", text); }

// A read that failed on a mount only read is told as that mount's, with what
// the system said of it.
QString systemWords(const StoreResult &result)
{
    // The system's own words are added only when the lock was refused on a user-space share and a
    // cause was given; otherwise nothing is added.
    const bool onMount = result.lock().kind == StationLockVerdict::Kind::Refused
                         && result.lock().place == StationLockVerdict::Place::UserSpaceShare;
    return onMount && !result.cause().isEmpty() ? tr("; система сообщила: %1").arg(result.cause()) : QString();
}

}  // namespace

QString ReadRefusal::reason(const StoreResult &result, const QString &path)
{
    // A read the share failed midway looks damaged to SQLite.
    if (result != StoreResult::Damaged || SaveRefusal::isAway(result, path))
        return SaveRefusal::reason(result, path);
    return result.cause().isEmpty() ? tr("файл повреждён") : tr("файл повреждён: %1").arg(result.cause());
}

QString ReadRefusal::text(const StoreResult &result, const QString &path, const QString &what)
{
    const QString head = tr("Не удалось прочитать файл обследуемого:\n%1\n(%2)\nНе прочитано: %3.")
                             .arg(QDir::toNativeSeparators(path), reason(result, path) + systemWords(result), what);
    // Only Busy gets the hint to close the program that holds the file.
    return result == StoreResult::Busy ? head + tr("\nЗакройте ту программу и повторите.") : head;
}

bool ReadRefusal::tell(QWidget *parent, const StoreResult &result, const QString &path, const QString &what)
{
    // Any other refusal shows a warning with no Retry and returns false, which ends settle's loop.
    if (result != StoreResult::Busy && !SaveRefusal::isAway(result, path)) {
        QMessageBox::warning(parent, QObject::tr("Воркел"), text(result, path, what));
        return false;
    }
    return QMessageBox::warning(parent, QObject::tr("Воркел"), text(result, path, what),
                                QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry)
           == QMessageBox::Retry;
}

StoreResult ReadRefusal::settle(QWidget *parent, const QString &path, const QString &what,
                                const std::function<StoreResult()> &read)
{
    // For example, Busy, then Retry, then Ok reads twice and returns Ok. Busy followed by Cancel
    // returns Busy.
    for (;;) {
        const StoreResult result = read();
        if (result == StoreResult::Ok || !tell(parent, result, path, what))
            return result;
    }
}

namespace {

bool readSettled(QWidget *parent, Inspection &inspection, InspectionTest &test,
                 const std::function<StoreResult()> &read)
{
    // An inspection with no file counts as read, so callers go on.
    if (!inspection.isOpened())
        return true;
    const QString what
        = tr("запись теста «%1»").arg(testCaption(inspection, inspection.indexOfTest(test.id)));
    return ReadRefusal::settle(parent, inspection.path, what, read) == StoreResult::Ok;
}

}  // namespace

bool ReadRefusal::rereadTest(QWidget *parent, Inspection &inspection, InspectionTest &test)
{
    return readSettled(parent, inspection, test, [&inspection, &test] { return inspection.rereadTest(&test); });
}

bool ReadRefusal::readRecording(QWidget *parent, Inspection &inspection, InspectionTest &test)
{
    // Samples already in memory skip the read, and no message is shown.
    return test.samplesLoaded()
           || readSettled(parent, inspection, test, [&inspection, &test] { return inspection.loadRecording(&test); });
}
