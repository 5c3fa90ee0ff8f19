/*
 * Moves a subject's tests between subject files and the system clipboard. mimeOf turns each test
 * into a JSON object and packs them all as binary JSON under the subject format, beside a
 * plain-text listing built from each test's order text. copyTests loads the subject and hands that
 * data to the clipboard. pasteTests runs the other way: it decodes the payload and checks its size
 * and each element against SubjectBounds before any test is built. It then loads the target
 * subject, checks the combined tests and saves the new ones with one call.
 */
#include "SubjectClipboard.h"

#include "data/BinaryJson.h"
#include "data/Inspection.h"
#include "data/ReadRefusal.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QMimeData>

namespace SubjectClipboard {

const QString subjectFormat = QStringLiteral("{3694C749-ADCA-48DB-8C23-1DF977AADEF3}");

namespace {

const QString kTestsKey = QStringLiteral("tests");

}  // namespace

QMimeData *mimeOf(Inspection &subject)
{
    QJsonArray tests;
    QString listing;
    for (Inspection::_Test &test : subject.tests) {
        QJsonObject structure;
        test.toJson(structure);
        tests.append(structure);
        listing += test.orderText();
    }
    // An empty encoding is taken as the payload not fitting the format; copyTests reads the null
    // that follows as TooLarge.
    const QByteArray payload = BinaryJson::encode({{kTestsKey, tests}});
    if (payload.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    data->setData(subjectFormat, payload);
    data->setText(listing);
    return data;
}

QMimeData *mimeOf(const QString &subjectPath)
{
    Inspection subject;
    // The load result is not checked here, unlike in copyTests, so the data is built from whatever
    // tests the load leaves.
    subject.load(subjectPath);
    return mimeOf(subject);
}

StoreResult copyTests(const QString &subjectPath)
{
    // A subject not read would go on the clipboard as one with no tests.
    Inspection subject;
    const StoreResult loaded = subject.load(subjectPath);
    // Damaged still copies the tests that were read; any other failure is returned for notCopied
    // to word.
    if (loaded != StoreResult::Ok && loaded != StoreResult::Damaged)
        return loaded;
    QMimeData *data = mimeOf(subject);
    if (!data)
        return StoreResult::TooLarge;
    // The clipboard takes ownership of data; it is only reached on success, so a refused copy
    // leaves the clipboard as it was.
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    return StoreResult::Ok;
}

QString notCopied(const StoreResult &result, const QString &subjectPath)
{
    if (result == StoreResult::TooLarge)
        return QCoreApplication::translate("SubjectClipboard", "Тесты обследуемого слишком велики для буфера обмена.");
    return ReadRefusal::text(result, subjectPath, QCoreApplication::translate("SubjectClipboard", "тесты обследуемого"));
}

bool hasTests()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    // Only a non-empty payload of the subject format is looked for; it is not decoded here.
    return data && !data->data(subjectFormat).isEmpty();
}

PasteResult pasteTests(const QMimeData *data, const QString &subjectPath, int *added, SubjectBounds::Excess *excess,
                       StoreResult *refusal)
{
    // Outputs are reset first, so every early return leaves added at zero and excess at None.
    if (added)
        *added = 0;
    if (excess)
        *excess = SubjectBounds::Excess::None;
    const auto tooMany = [excess](SubjectBounds::Excess bound) {
        if (excess)
            *excess = bound;
        return PasteResult::TooMany;
    };
    const QByteArray payload = data ? data->data(subjectFormat) : QByteArray();
    if (payload.isEmpty())
        return PasteResult::Nothing;
    QJsonObject object;
    if (!BinaryJson::decode(payload, object) || !object.value(kTestsKey).isArray())
        return PasteResult::Malformed;
    const QJsonArray elements = object.value(kTestsKey).toArray();
    // The count is checked before any element is read: a payload one past MaxPastedTests returns
    // TooMany with Excess::Tests at once.
    if (elements.size() > MaxPastedTests)
        return tooMany(SubjectBounds::Excess::Tests);
    QVector<Inspection::_Test> tests;
    tests.reserve(elements.size());
    // The payload alone first: no test past the bounds is ever built.
    SubjectBounds bounds;
    // One bounds object counts each element in turn before it is built, so a non-object or
    // over-bound element anywhere stops the paste with nothing written.
    for (const QJsonValue &element : elements) {
        if (!element.isObject())
            return PasteResult::Malformed;
        const SubjectBounds::Excess past = bounds.count(element.toObject());
        if (past != SubjectBounds::Excess::None)
            return tooMany(past);
        Inspection::_Test test{QString()};
        test.fromJson(element.toObject());
        tests.append(test);
    }
    const auto notStored = [refusal](const StoreResult &why) {
        if (refusal)
            *refusal = why;
        return PasteResult::NotStored;
    };
    // Only an existing file or link is loaded; a missing path is refused as NotOpen.
    if (!QFileInfo(subjectPath).isFile() && !QFileInfo(subjectPath).isSymLink())
        return notStored(StoreResult::NotOpen);
    // Then beside the tests the subject holds, as its next load reads them.
    Inspection subject;
    const StoreResult loaded = subject.load(subjectPath);
    if (loaded != StoreResult::Ok && loaded != StoreResult::Damaged)
        return notStored(loaded);
    // The bounds are checked again on the subject's current tests together with the pasted ones.
    const SubjectBounds::Excess past = SubjectBounds::excessOf(subject.tests, tests);
    if (past != SubjectBounds::Excess::None)
        return tooMany(past);
    // Reached only after every check, so any refusal above leaves the file untouched.
    const StoreResult saved = subject.saveNewTestStructs(tests);
    if (saved != StoreResult::Ok)
        return notStored(saved);
    // added is set only here, on Pasted.
    if (added)
        *added = tests.size();
    return PasteResult::Pasted;
}

}  // namespace SubjectClipboard
