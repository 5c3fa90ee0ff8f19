/*
 * Checks PersoneSearchMatch and PersoneSearchWorker against subject files written into temporary
 * directories. conditionsDecide builds one subject per data row through writeSubject. It may then
 * overwrite one data type's rows with a single zero byte through damage, and compares the
 * single-file check with the expected Match, NoMatch or Unreadable. The thread and cancel tests
 * share a folder of matching, non-matching, damaged and hostile files that mixedFolder writes once
 * and caches in m_mixed. searched runs the worker to the end and keys each reported check by file
 * index, so results arriving in any thread order still compare equal.
 */
#include "data/InspectionPerson.h"
#include "data/InspectionTest.h"
#include "subjects/PersoneSearchMatch.h"
#include "subjects/PersoneSearchWorker.h"
#include "tests/data/HostileSubjects.h"
#include "tests/data/StoreFixtures.h"
#include "tests/support/TestHome.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <mutex>

using Conditions = PersoneSearchDlg::_Conditions;
using Tests = QVector<InspectionTest>;
// These declarations let the data columns, QFETCH and the QMap of checks carry the search types by
// value.
Q_DECLARE_METATYPE(Conditions)
Q_DECLARE_METATYPE(InspectionPerson)
Q_DECLARE_METATYPE(Tests)
Q_DECLARE_METATYPE(SubjectCheck)

namespace {

// Key identifiers in braced form; a tag list is such identifiers, each followed by a tab.
const QString TagA = "{11111111-2222-3333-4444-555555555555}";
const QString TagB = "{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}";
// The day of every recorded test here; the damaged rows' date range is chosen to contain it.
const QDate Day(2024, 5, 17);

// Starts from default conditions and switches off the text search, which a fresh Conditions has
// on. It then switches on the one flag the member pointer names, so a row tests that condition
// with no text search mixed in.
Conditions only(bool Conditions::*use)
{
    Conditions c;
    c.bUseSearch = false;
    c.*use = true;
    return c;
}

// Sets only sex, birthday and tag list; the default invalid birthday is the unknown one that the
// birth rows expect never to match.
InspectionPerson person(int sex, const QDate &birthday = QDate(), const QString &tags = QString())
{
    InspectionPerson p;
    p.Sex = sex;
    p.Birthday = birthday;
    p.Tags = tags;
    return p;
}

// A test recorded on that day, or one only planned then.
InspectionTest recordedOn(const QDate &day, bool recorded = true)
{
    // Zero passed to the fixture gives a planned, unrecorded test; 23:59 puts the record in the
    // last minute of the day, so a noon condition must match it by date rather than by time.
    InspectionTest test = StoreFixtures::recordedTest("Тест", recorded ? 5 : 0);
    test.DateTimeRecorded = QDateTime(day, QTime(23, 59));
    return test;
}

// Saves the test structure, the tests, the person and the pre-test text into the file, in that
// order.
void writeSubject(const QString &file, const InspectionPerson &person, const QString &preTest, const Tests &tests)
{
    Inspection inspection(file);
    inspection.tests = tests;
    QCOMPARE(inspection.saveTestStruct(nullptr), StoreResult::Ok);
    StoreFixtures::saveTests(inspection);
    QCOMPARE(inspection.savePerson(person), StoreResult::Ok);
    inspection.preTestText = preTest;
    QCOMPARE(inspection.savePreTestConversation(), StoreResult::Ok);
}

void damage(const QString &file, int kind)
{
    // Overwrites the data of every inspection row of that data type with one zero byte, so only
    // that part becomes unreadable.
    StoreFixtures::runStatement(file, QString("UPDATE inspection SET data = X'00' WHERE data_type = %1").arg(kind));
}

// Each file's check, by file index, as the worker with that many threads sends them.
QMap<int, SubjectCheck> searched(const Conditions &c, const QStringList &files, int threads)
{
    // Keying by the reported index makes arrival order irrelevant; the ten-minute wait records a
    // failure instead of hanging when finished never comes.
    PersoneSearchWorker worker(c, files, threads);
    QMap<int, SubjectCheck> checks;
    QObject::connect(&worker, &PersoneSearchWorker::checked, &worker,
                     [&checks](int i, SubjectCheck check) { checks[i] = check; });
    QSignalSpy finished(&worker, &PersoneSearchWorker::finished);
    worker.start();
    if (!finished.wait(600000))
        QTest::qFail("the search did not finish", __FILE__, __LINE__);
    return checks;
}

// Finds in the comments, or the sex.
Conditions spyOrWoman(bool text, bool sex)
{
    // With bAnd false the switched-on conditions are alternatives: the text "шпион" or sex 2. Text
    // and sex are filled in even when their switches are off.
    Conditions c;
    c.bUseSearch = text;
    c.sSearch = "шпион";
    c.bUseSex = sex;
    c.iSex = 2;
    c.bAnd = false;
    return c;
}

}  // namespace

class TestPersoneSearchMatch : public QObject
{
    Q_OBJECT
private slots:
    void conditionsDecide_data();
    void conditionsDecide();
    void threadsFindWhatOneThreadFinds_data();
    void threadsFindWhatOneThreadFinds();
    void cancelStopsTakingFiles();

private:
    // Subjects that match, that do not, damaged and hostile ones, in file order.
    QStringList mixedFolder();
    // Lives as long as the test object, so every test that calls mixedFolder reuses the same
    // files.
    QTemporaryDir m_dir;
    // Empty until mixedFolder first runs, then the cached paths in writing order.
    QStringList m_mixed;
};

void TestPersoneSearchMatch::conditionsDecide_data()
{
    QTest::addColumn<Conditions>("c");
    QTest::addColumn<InspectionPerson>("subject");
    QTest::addColumn<Tests>("tests");
    QTest::addColumn<QString>("preTest");
    QTest::addColumn<int>("damagedKind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<SubjectCheck>("expected");
    const auto row = [](const QByteArray &name, const Conditions &c, const InspectionPerson &subject, const Tests &tests,
                        bool found, const QString &file = "Субъект.qmz", const QString &preTest = QString()) {
        QTest::newRow(name.constData()) << c << subject << tests << preTest << 0 << file
                                        << (found ? SubjectCheck::Match : SubjectCheck::NoMatch);
    };
    // Nine rows: a subject matches only when its sex is non-zero and equals the wanted one. So
    // wanted 0 never matches, sex 2 of 2 matches and sex 1 of 2 does not.
    for (int wanted : {0, 1, 2}) {
        Conditions c = only(&Conditions::bUseSex);
        c.iSex = wanted;
        for (int sex : {0, 1, 2})
            row(QString("sex %1 of %2").arg(sex).arg(wanted).toUtf8(), c, person(sex), {}, sex && sex == wanted);
    }

    // Any case; the dot crosses a line break; only the searched fields count.
    Conditions yellow;
    yellow.sSearch = "жёлтый.конверт";
    const QString word = "Жёлтый\nКОНВЕРТ";
    InspectionTest plain("Тест");
    plain.addNeutralTheme("Вы сегодня завтракали?");
    plain.addNullTheme("Сегодня вторник?");
    // Each copy differs from plain in one field only, so each row shows whether that single field
    // is searched.
    InspectionTest null = plain, question = plain, commented = plain, named = plain;
    null.addNullTheme(word);
    question.addTestTheme(word);
    commented.Comments = word;
    named.name = word;
    InspectionPerson remarked, called, tagged;
    remarked.Comments = "он держал " + word;
    called.FirstName = called.MiddleName = called.LastName = word;
    tagged.Tags = word;
    row("text in the comments", yellow, remarked, {plain}, true);
    // The line break becomes a space so the name is a usable file name; the dot then matches that
    // space.
    row("text in the file name", yellow, person(0), {plain}, true, QString(word).replace('\n', ' ') + ".qmz");
    row("text in the pre-test", yellow, person(0), {plain}, true, "Субъект.qmz", word);
    row("text in a null question", yellow, person(0), {null}, true);
    row("text in a question", yellow, person(0), {question}, true);
    row("text in test comments", yellow, person(0), {commented}, true);
    // Names, tags and the test name hold the same text but lie outside the searched fields, so
    // these rows expect no match.
    row("text in the names", yellow, called, {plain}, false);
    row("text in the tags", yellow, tagged, {plain}, false);
    row("text in the test name", yellow, person(0), {named}, false);
    // The file name counts whole, without its extension.
    Conditions text;
    // Anchored at both ends: the whole name up to the final .qmz must match, including the
    // initials' trailing dot.
    text.sSearch = "^Петров И\\.П\\.$";
    row("whole file name", text, person(0), {}, true, "Петров И.П..qmz");
    // The extension itself is not searched, so qmz finds nothing.
    text.sSearch = "qmz";
    row("extension", text, person(0), {}, false, "Петров И.П..qmz");

    Conditions birth = only(&Conditions::bUseBirth);
    birth.dateBirthFrom = QDate(1980, 1, 1);
    birth.dateBirthTo = QDate(1990, 12, 31);
    // The range includes both ends; an unknown birthday never matches.
    row("birthday unknown", birth, person(0), {}, false);
    row("born on the first day", birth, person(0, birth.dateBirthFrom), {}, true);
    row("born on the last day", birth, person(0, birth.dateBirthTo), {}, true);
    row("born before", birth, person(0, QDate(1979, 12, 31)), {}, false);
    row("born after", birth, person(0, QDate(1991, 1, 1)), {}, false);

    // Only recorded tests count, any one of them.
    Conditions day = only(&Conditions::bUseInspection);
    // From and to are the same noon, so the record at 23:59 on Day counts only if dates, not
    // times, are compared.
    day.dateInspectionFrom = day.dateInspectionTo = QDateTime(Day, QTime(12, 0));
    row("no test", day, person(0), {}, false);
    row("recorded that day", day, person(0), {recordedOn(Day)}, true);
    row("planned that day", day, person(0), {recordedOn(Day, false)}, false);
    row("recorded around it", day, person(0), {recordedOn(Day.addDays(1)), recordedOn(Day.addDays(-1))}, false);
    // The first test misses the day and the second hits it, so any one recorded test is enough.
    row("second recorded that day", day, person(0), {recordedOn(Day.addDays(1)), recordedOn(Day)}, true);

    Conditions tags = only(&Conditions::bUseTags);
    // The subject holds the two identifiers in reverse order, and AND still finds both.
    tags.sTags = TagA + '\t' + TagB + '\t';
    const InspectionPerson both = person(2, QDate(), TagB + '\t' + TagA + '\t'), one = person(0, QDate(), TagB + '\t');
    row("both tags, and", tags, both, {}, true);
    row("one tag, and", tags, one, {}, false);
    tags.bAnd = false;
    row("one tag, or", tags, one, {}, true);
    row("no tag, or", tags, person(0), {}, false);
    // AND with one condition of two switched on.
    tags.bAnd = true;
    tags.sTags = TagA + '\t';
    tags.bUseSex = true;
    tags.iSex = 2;
    // The conditions want key A and sex 2. both has sex 2 and matches; the next subject has the
    // same keys but sex 1 and fails the AND.
    row("tag and sex", tags, both, {}, true);
    row("tag, not sex", tags, person(1, QDate(), both.Tags), {}, false);

    Conditions none;
    none.sSearch.clear();  // the text switch is on, but with no text
    // A switched-on text search with empty text matches nothing, under AND or OR.
    row("empty text, and", none, person(0), {}, false);
    none.bAnd = false;
    row("empty text, or", none, person(0), {}, false);
    // Tags switched on with an empty key list also match nothing.
    none.bUseTags = true;
    row("no key ticked", none, person(0), {}, false);

    // A damaged row makes the subject unreadable only where the conditions read it.
    const auto damaged = [](const char *name, const Conditions &c, int kind, bool unreadable) {
        // Each damaged subject is sex 2, with one test recorded on Day and a pre-test, so every
        // condition here matches wherever its data can be read.
        QTest::newRow(name) << c << person(2) << Tests{recordedOn(Day)} << "беседа" << kind << "Субъект.qmz"
                            << (unreadable ? SubjectCheck::Unreadable : SubjectCheck::Match);
    };
    // The row names pair kind 64 with the questionnaire, 16 with the pre-test and 1 with the
    // tests. bySex fails only on a damaged questionnaire, byText on a damaged pre-test or test,
    // byDates only on a damaged test.
    const Conditions bySex = spyOrWoman(false, true), byText = spyOrWoman(true, false);
    Conditions byDates = spyOrWoman(false, false);
    byDates.bUseInspection = true;
    // The year range contains Day, so byDates matches whenever the tests can be read.
    byDates.dateInspectionFrom = QDateTime(QDate(2024, 1, 1), QTime());
    byDates.dateInspectionTo = QDateTime(QDate(2024, 12, 31), QTime());
    damaged("damaged questionnaire, sex", bySex, 64, true);
    damaged("damaged questionnaire, dates", byDates, 64, false);
    damaged("damaged pre-test, text", byText, 16, true);
    damaged("damaged pre-test, sex", bySex, 16, false);
    damaged("damaged test, text", byText, 1, true);
    damaged("damaged test, dates", byDates, 1, true);
    damaged("damaged test, sex", bySex, 1, false);
}

void TestPersoneSearchMatch::conditionsDecide()
{
    QFETCH(Conditions, c);
    QFETCH(InspectionPerson, subject);
    QFETCH(Tests, tests);
    QFETCH(QString, preTest);
    QFETCH(int, damagedKind);
    QFETCH(QString, file);
    QFETCH(SubjectCheck, expected);
    // A fresh directory per row, so each row can pick its own file name and no file carries over.
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    writeSubject(path, subject, preTest, tests);
    if (damagedKind)
        damage(path, damagedKind);
    // A matcher built per row checks the one file directly, without the worker or its threads.
    QCOMPARE(PersoneSearchMatch(c).check(path), expected);
}

QStringList TestPersoneSearchMatch::mixedFolder()
{
    // After the first call the cached list is returned and the files stay in m_dir.
    if (!m_mixed.isEmpty())
        return m_mixed;
    InspectionPerson spy = person(2), other = person(1);
    spy.Comments = "шпион";
    other.Comments = "никого";
    for (int i = 0; i < 3; ++i) {
        // Matching and non-matching files alternate, so the file just added for the spy is second
        // to last when it is written.
        m_mixed << m_dir.filePath(QString("Совпадает%1.qmz").arg(i)) << m_dir.filePath(QString("Нет%1.qmz").arg(i));
        writeSubject(m_mixed[m_mixed.size() - 2], spy, "беседа", {recordedOn(Day)});
        writeSubject(m_mixed.last(), other, "беседа", {recordedOn(Day)});
    }
    // Two spies, damaged with kind 1 and kind 64; in questionnaire mode the kind-1 one still
    // matches, because sex never reads the tests.
    for (int kind : {1, 64}) {
        m_mixed << m_dir.filePath(QString("Повреждён%1.qmz").arg(kind));
        writeSubject(m_mixed.last(), spy, "беседа", {recordedOn(Day)});
        damage(m_mixed.last(), kind);
    }
    // Walks the hostile kinds from Plain to Fifo by integer value, one file each. qFatal ends the
    // run, since the expected counts need every file.
    for (int kind = int(HostileSubjects::Kind::Plain); kind <= int(HostileSubjects::Kind::Fifo); ++kind) {
        m_mixed << m_dir.filePath(QString("Чужой%1.qmz").arg(kind));
        if (!HostileSubjects::make(m_mixed.last(), HostileSubjects::Kind(kind)))
            qFatal("a hostile file was not made");
    }
    return m_mixed;
}

void TestPersoneSearchMatch::threadsFindWhatOneThreadFinds_data()
{
    QTest::addColumn<bool>("text");
    QTest::addColumn<int>("found");
    QTest::addColumn<int>("unreadable");
    // Both damaged rows, the six schemas refused, the FIFO, the two documents past the bounds.
    QTest::newRow("text reads every test") << true << 3 << 11;
    // The damaged test and the two past the bounds are not read.
    QTest::newRow("questionnaire only") << false << 4 << 8;
}

void TestPersoneSearchMatch::threadsFindWhatOneThreadFinds()
{
    QFETCH(bool, text);
    QFETCH(int, found);
    QFETCH(int, unreadable);
    // Questionnaire mode gives the three spies plus the kind-1 damaged spy, 4 in all. Text mode
    // reads the tests, so that one turns Unreadable, leaving 3.
    const Conditions c = spyOrWoman(text, !text);
    const QStringList files = mixedFolder();
    const QMap<int, SubjectCheck> alone = searched(c, files, 1);
    // Every file must be reported: as many entries as there are files.
    QCOMPARE(alone.size(), files.size());
    QCOMPARE(alone.values().count(SubjectCheck::Match), found);
    QCOMPARE(alone.values().count(SubjectCheck::Unreadable), unreadable);
    // Three four-thread runs must each equal the one-thread map key for key, so a result that
    // depends on which thread took a file shows as a mismatch.
    for (int round = 0; round < 3; ++round)
        QCOMPARE(searched(c, files, 4), alone);
}

void TestPersoneSearchMatch::cancelStopsTakingFiles()
{
    QStringList files;
    // Two hundred copies of one matching path, so every check is alike and only the cancel limits
    // how many results arrive.
    for (int i = 0; i < 200; ++i)
        files << mixedFolder().first();
    // With 4 threads and the cancel at the 5th result, at most 5 + 3 = 8 results may arrive.
    const int threads = 4;
    const int canceledAt = 5;
    PersoneSearchWorker worker(spyOrWoman(true, false), files, threads);
    // Results one at a time, on the threads: the cancel comes before any later result.
    std::mutex one;
    int results = 0;
    QObject::connect(&worker, &PersoneSearchWorker::checked, [&](int, SubjectCheck) {
        const std::lock_guard<std::mutex> lock(one);
        if (++results == canceledAt)
            worker.cancel();
    });
    QSignalSpy finished(&worker, &PersoneSearchWorker::finished);
    worker.start();
    QVERIFY(finished.wait(600000));
    // Each other thread finishes only the file it had taken.
    QVERIFY2(results <= canceledAt + threads - 1, qPrintable(QString::number(results)));
}

// A QCoreApplication suffices, since no widget is created here.
VUG_TEST_MAIN(TestPersoneSearchMatch, QCoreApplication)
#include "tst_personesearchmatch.moc"
