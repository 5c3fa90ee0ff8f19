#include "data/InspectionPerson.h"
#include "data/InspectionTest.h"
#include "subjects/PersoneSearchMatch.h"
#include "subjects/PersoneSearchWorker.h"
#include "tests/data/HostileSubjects.h"
#include "tests/data/StoreFixtures.h"
#include "tests/support/TestHome.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <mutex>

using Conditions = PersoneSearchDlg::_Conditions;

namespace {

const QString TagA = "{11111111-2222-3333-4444-555555555555}";
const QString TagB = "{aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee}";

// Only the named condition switched on.
Conditions only(bool Conditions::*use)
{
    Conditions c;
    c.bUseSearch = false;
    c.*use = true;
    return c;
}

// A test recorded on that day, or one only planned then.
InspectionTest recordedOn(const QDate &day, bool recorded = true)
{
    InspectionTest test = StoreFixtures::recordedTest("Тест", recorded ? 5 : 0);
    test.DateTimeRecorded = QDateTime(day, QTime(23, 59));
    return test;
}

// The subject written into a file, made without tests when it has none.
void writeSubject(const QString &file, const InspectionPerson &person, const QString &preTest,
                  const QVector<InspectionTest> &tests)
{
    Inspection inspection(file);
    inspection.tests = tests;
    QCOMPARE(inspection.saveTestStruct(nullptr), StoreResult::Ok);
    StoreFixtures::saveTests(inspection);
    QCOMPARE(inspection.savePerson(person), StoreResult::Ok);
    inspection.preTestText = preTest;
    QCOMPARE(inspection.savePreTestConversation(), StoreResult::Ok);
}

// The subject written into a file of that name, then checked as the search checks it.
bool matches(const Conditions &c, const InspectionPerson &person, const QString &name = "Субъект.qmz",
             const QString &preTest = QString(), const QVector<InspectionTest> &tests = {})
{
    QTemporaryDir dir;
    writeSubject(dir.filePath(name), person, preTest, tests);
    const SubjectCheck check = PersoneSearchMatch(c).check(dir.filePath(name));
    if (check == SubjectCheck::Unreadable)
        QTest::qFail("the subject was not read", __FILE__, __LINE__);
    return check == SubjectCheck::Match;
}

// Each file's check, by file index, as the worker with that many threads sends them.
QMap<int, SubjectCheck> searched(const Conditions &c, const QStringList &files, int threads)
{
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

}  // namespace

class TestPersoneSearchMatch : public QObject
{
    Q_OBJECT
private slots:
    void sexMatchesOnlyAChosenEqualSex_data();
    void sexMatchesOnlyAChosenEqualSex();
    void textIsFoundInTheSearchedFieldsOnly_data();
    void textIsFoundInTheSearchedFieldsOnly();
    void fileNameCountsWhole();
    void birthDatesIncludeBothEnds();
    void recordingDatesCountOnlyRecordedTests();
    void tagsUnderAndAndOr();
    void noConditionFindsNothing();
    void unreadableOnlyWhereTheConditionsRead_data();
    void unreadableOnlyWhereTheConditionsRead();
    void threadsFindWhatOneThreadFinds_data();
    void threadsFindWhatOneThreadFinds();
    void cancelStopsTakingFiles();

private:
    // Subjects that match, that do not, damaged and hostile ones, in file order.
    QStringList mixedFolder();
    QTemporaryDir m_dir;
    QStringList m_mixed;
};

void TestPersoneSearchMatch::sexMatchesOnlyAChosenEqualSex_data()
{
    QTest::addColumn<int>("wanted");
    QTest::addColumn<int>("subject");
    QTest::addColumn<bool>("found");
    for (int wanted : {0, 1, 2}) {
        for (int subject : {0, 1, 2})
            QTest::addRow("%d-%d", wanted, subject) << wanted << subject << (subject != 0 && wanted == subject);
    }
}

void TestPersoneSearchMatch::sexMatchesOnlyAChosenEqualSex()
{
    QFETCH(int, wanted);
    QFETCH(int, subject);
    QFETCH(bool, found);
    Conditions c = only(&Conditions::bUseSex);
    c.iSex = wanted;
    InspectionPerson person;
    person.Sex = subject;
    QCOMPARE(matches(c, person), found);
}

void TestPersoneSearchMatch::textIsFoundInTheSearchedFieldsOnly_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("found");
    QTest::newRow("comments") << "comments" << true;
    QTest::newRow("file name") << "file" << true;
    QTest::newRow("pre-test") << "pretest" << true;
    QTest::newRow("null question") << "null" << true;
    QTest::newRow("question") << "question" << true;
    QTest::newRow("test comments") << "testcomments" << true;
    QTest::newRow("names") << "names" << false;
    QTest::newRow("tags") << "tags" << false;
    QTest::newRow("test name") << "testname" << false;
}

void TestPersoneSearchMatch::textIsFoundInTheSearchedFieldsOnly()
{
    QFETCH(QString, field);
    QFETCH(bool, found);
    const QString word = "Жёлтый\nКОНВЕРТ";
    InspectionPerson person;
    QString file = "Субъект.qmz";
    QString preTest;
    InspectionTest test("Тест");
    test.addNeutralTheme("Вы сегодня завтракали?");
    test.addNullTheme("Сегодня вторник?");
    if (field == "comments")
        person.Comments = "он держал " + word;
    else if (field == "file")
        file = QString(word).replace('\n', ' ') + ".qmz";
    else if (field == "pretest")
        preTest = word;
    else if (field == "null")
        test.addNullTheme(word);
    else if (field == "question")
        test.addTestTheme(word);
    else if (field == "testcomments")
        test.Comments = word;
    else if (field == "names")
        person.FirstName = person.MiddleName = person.LastName = word;
    else if (field == "tags")
        person.Tags = word;
    else if (field == "testname")
        test.name = word;
    Conditions c;
    // Any case; the dot crosses a line break.
    c.sSearch = "жёлтый.конверт";
    QCOMPARE(matches(c, person, file, preTest, {test}), found);
}

void TestPersoneSearchMatch::fileNameCountsWhole()
{
    Conditions c;
    InspectionPerson person;
    c.sSearch = "^Петров И\\.П\\.$";
    QVERIFY(matches(c, person, "Петров И.П..qmz"));
    c.sSearch = "qmz";
    QVERIFY(!matches(c, person, "Петров И.П..qmz"));
}

void TestPersoneSearchMatch::birthDatesIncludeBothEnds()
{
    Conditions c = only(&Conditions::bUseBirth);
    c.dateBirthFrom = QDate(1980, 1, 1);
    c.dateBirthTo = QDate(1990, 12, 31);
    InspectionPerson person;
    QVERIFY(!matches(c, person));
    for (const QDate &day : {c.dateBirthFrom, c.dateBirthTo}) {
        person.Birthday = day;
        QVERIFY(matches(c, person));
    }
    for (const QDate &day : {QDate(1979, 12, 31), QDate(1991, 1, 1)}) {
        person.Birthday = day;
        QVERIFY(!matches(c, person));
    }
}

void TestPersoneSearchMatch::recordingDatesCountOnlyRecordedTests()
{
    Conditions c = only(&Conditions::bUseInspection);
    const QDate day(2024, 5, 17);
    c.dateInspectionFrom = QDateTime(day, QTime(12, 0));
    c.dateInspectionTo = QDateTime(day, QTime(12, 0));
    InspectionPerson person;
    QVERIFY(!matches(c, person));
    QVERIFY(matches(c, person, "a.qmz", QString(), {recordedOn(day)}));
    QVERIFY(!matches(c, person, "a.qmz", QString(), {recordedOn(day, false)}));
    QVERIFY(!matches(c, person, "a.qmz", QString(), {recordedOn(day.addDays(1)), recordedOn(day.addDays(-1))}));
    QVERIFY(matches(c, person, "a.qmz", QString(), {recordedOn(day.addDays(1)), recordedOn(day)}));
}

void TestPersoneSearchMatch::tagsUnderAndAndOr()
{
    Conditions c = only(&Conditions::bUseTags);
    c.sTags = TagA + '\t' + TagB + '\t';
    InspectionPerson both, one, none;
    both.Tags = TagB + '\t' + TagA + '\t';
    one.Tags = TagB + '\t';
    QVERIFY(matches(c, both));
    QVERIFY(!matches(c, one));
    c.bAnd = false;
    QVERIFY(matches(c, one));
    QVERIFY(!matches(c, none));

    // AND with one condition of two switched on.
    c.bAnd = true;
    c.sTags = TagA + '\t';
    c.bUseSex = true;
    c.iSex = 2;
    both.Sex = 2;
    QVERIFY(matches(c, both));
    both.Sex = 1;
    QVERIFY(!matches(c, both));
}

void TestPersoneSearchMatch::noConditionFindsNothing()
{
    Conditions c;
    c.sSearch.clear();  // the text switch is on, but with no text
    QVERIFY(!matches(c, InspectionPerson()));
    c.bAnd = false;
    QVERIFY(!matches(c, InspectionPerson()));
    c.bUseTags = true;  // no key ticked
    QVERIFY(!matches(c, InspectionPerson()));
}

// Finds in the comments, and the sex.
Conditions spyOrWoman(bool text, bool sex)
{
    Conditions c;
    c.bUseSearch = text;
    c.sSearch = "шпион";
    c.bUseSex = sex;
    c.iSex = 2;
    c.bAnd = false;
    return c;
}

void TestPersoneSearchMatch::unreadableOnlyWhereTheConditionsRead_data()
{
    QTest::addColumn<int>("damagedKind");
    QTest::addColumn<bool>("text");
    QTest::addColumn<bool>("dates");
    QTest::addColumn<bool>("unreadable");
    QTest::newRow("questionnaire, sex") << 64 << false << false << true;
    QTest::newRow("questionnaire, dates") << 64 << false << true << false;
    QTest::newRow("pre-test, text") << 16 << true << false << true;
    QTest::newRow("pre-test, sex") << 16 << false << false << false;
    QTest::newRow("test, text") << 1 << true << false << true;
    QTest::newRow("test, dates") << 1 << false << true << true;
    QTest::newRow("test, sex") << 1 << false << false << false;
}

void TestPersoneSearchMatch::unreadableOnlyWhereTheConditionsRead()
{
    QFETCH(int, damagedKind);
    QFETCH(bool, text);
    QFETCH(bool, dates);
    QFETCH(bool, unreadable);
    const QString file = m_dir.filePath("Повреждённый.qmz");
    QFile::remove(file);
    InspectionPerson woman;
    woman.Sex = 2;
    writeSubject(file, woman, "беседа", {recordedOn(QDate(2024, 5, 17))});
    StoreFixtures::runStatement(file, QString("UPDATE inspection SET data = X'00' WHERE data_type = %1").arg(damagedKind));
    Conditions c = spyOrWoman(text, !text && !dates);
    c.bUseInspection = dates;
    c.dateInspectionFrom = QDateTime(QDate(2024, 1, 1), QTime());
    c.dateInspectionTo = QDateTime(QDate(2024, 12, 31), QTime());
    QCOMPARE(PersoneSearchMatch(c).check(file) == SubjectCheck::Unreadable, unreadable);
}

QStringList TestPersoneSearchMatch::mixedFolder()
{
    if (!m_mixed.isEmpty())
        return m_mixed;
    InspectionPerson spy, other;
    spy.Comments = "шпион";
    spy.Sex = 2;
    other.Comments = "никого";
    other.Sex = 1;
    for (int i = 0; i < 3; ++i) {
        m_mixed << m_dir.filePath(QString("Совпадает%1.qmz").arg(i)) << m_dir.filePath(QString("Нет%1.qmz").arg(i));
        writeSubject(m_mixed[m_mixed.size() - 2], spy, "беседа", {recordedOn(QDate(2024, 5, 17))});
        writeSubject(m_mixed.last(), other, "беседа", {recordedOn(QDate(2024, 5, 17))});
    }
    for (int kind : {1, 64}) {
        m_mixed << m_dir.filePath(QString("Повреждён%1.qmz").arg(kind));
        writeSubject(m_mixed.last(), spy, "беседа", {recordedOn(QDate(2024, 5, 17))});
        StoreFixtures::runStatement(m_mixed.last(), QString("UPDATE inspection SET data = X'00' WHERE data_type = %1").arg(kind));
    }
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
    const Conditions c = spyOrWoman(text, !text);
    const QStringList files = mixedFolder();
    const QMap<int, SubjectCheck> alone = searched(c, files, 1);
    QCOMPARE(alone.size(), files.size());
    QCOMPARE(alone.values().count(SubjectCheck::Match), found);
    QCOMPARE(alone.values().count(SubjectCheck::Unreadable), unreadable);
    for (int round = 0; round < 3; ++round)
        QCOMPARE(searched(c, files, 4), alone);
}

void TestPersoneSearchMatch::cancelStopsTakingFiles()
{
    QStringList files;
    for (int i = 0; i < 200; ++i)
        files << mixedFolder().first();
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

VUG_TEST_MAIN(TestPersoneSearchMatch, QCoreApplication)
#include "tst_personesearchmatch.moc"
