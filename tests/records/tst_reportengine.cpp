// The report engine: pagination from band heights and row counts, pages laid
// out from the file's rows, and pages drawn onto a paint device.
#include "data/database.h"
#include "data/schema.h"
#include "data/sqltext.h"
#include "data/statement.h"
#include "data/textnumbers.h"
#include "records/reportengine.h"
#include "records/reportlayout.h"
#include "records/reportpagination.h"

#include "../support/tempdatabase.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <QTextItem>

#include <array>
#include <memory>

using namespace wardlyn;
using namespace wardlyn::records;

namespace {

// A grouped layout with round heights: a page of 1000 leaves 800 for the flow.
constexpr std::array<ReportBand, 7> kGroupedBands{{
    {Band::ReportHeader, 0, {}},
    {Band::PageHeader, 100, {}},
    {Band::GroupHeader, 200, {}},
    {Band::Detail, 100, {}},
    {Band::GroupFooter, 50, {}},
    {Band::PageFooter, 100, {}},
    {Band::ReportFooter, 50, {}},
}};
// Groups AInt parents with their TestTransaction children. Page header and page footer take 100
// each, so the flow runs from 100 to 900. The report header has no height, so the first page
// offers the same 800 as the later ones.
constexpr ReportLayout kGrouped{"Grouped", "Grouped",         5000,
                                "AInt",    "TestTransaction", kGroupedBands};
// No group bands and no page footer: the flow runs from 100 to the foot of a 1000 page, which
// gives 900. The report header takes 300 of that on the first page only.
constexpr std::array<ReportBand, 4> kCardBands{{
    {Band::ReportHeader, 300, {}},
    {Band::PageHeader, 100, {}},
    {Band::Detail, 250, {}},
    {Band::ReportFooter, 100, {}},
}};
// The child table is null, so each parent is one Detail band and has no child rows of its own.
constexpr ReportLayout kCards{"Cards", "Cards", 5000, "AInt", nullptr, kCardBands};

// Writes each page's first item as "parent:part". Parent -1 is the start of the report, and a
// parent equal to the parent count is the report footer. In a grouped layout part -1 is the group
// header, 0 and up a child, and a part equal to the child count the group footer.
QString starts(const Paginator &p)
{
    QStringList out;
    for (int i = 0; i < p.pagesBegun(); ++i)
        out << QStringLiteral("%1:%2").arg(p.pageStart(i).parent).arg(p.pageStart(i).part);
    return out.join(QLatin1Char(' '));
}

// The array is indexed by the enumerator's value, so its entries must stand in the order of Band.
// A band added to the enum needs its entry here at the same place, or the lookup gives a wrong
// name or reads past the end.
QString bandName(Band b)
{
    static const char *names[] = {"RH", "PH", "GH", "D", "GF", "PF", "RF"};
    return QLatin1String(names[int(b)]);
}

// Writes the bands in the order the paginator returns them, so the comparison checks order as well
// as position. "D@300/p0c0" is a detail band at top 300 for child 0 of parent 0. A negative parent
// or child means the band belongs to none, and that part is left out.
QString placed(const std::vector<PlacedBand> &bands)
{
    QStringList out;
    for (const PlacedBand &b : bands) {
        QString s = bandName(b.band) + QLatin1Char('@') + QString::number(b.top);
        if (b.parent >= 0)
            s += QStringLiteral("/p%1").arg(b.parent);
        if (b.child >= 0)
            s += QStringLiteral("c%1").arg(b.child);
        out << s;
    }
    return out.join(QLatin1Char(' '));
}

// Stores one parent row. Date and age are the same for every patient, and the card test expects
// exactly these values. No discharge field is written, so each patient counts as still admitted.
void admit(test::TempDatabase &t, const QString &id, const QString &name,
           const QString &entry = QStringLiteral("Admit"))
{
    t.insert(QStringLiteral("AInt"),
             {{QStringLiteral("PatientID"), id},
              {QStringLiteral("Name"), name},
              {QStringLiteral("EntryType"), entry},
              {QStringLiteral("AdmissionDate"), QStringLiteral("2026-03-04")},
              {QStringLiteral("Age"), QStringLiteral("41")}});
}

// Stores one child row tied to its parent by PatientID alone; the patient need not exist. Cause
// and doctor are fixed because the expected detail lines in groupsInStoredOrder spell them out.
// Fields not given here show as empty texts, which shownTexts drops.
void addTest(test::TempDatabase &t, const QString &id, const QString &treatment)
{
    t.insert(QStringLiteral("TestTransaction"),
             {{QStringLiteral("PatientID"), id},
              {QStringLiteral("Treatment"), treatment},
              {QStringLiteral("Cause"), QStringLiteral("fever")},
              {QStringLiteral("RefDoc"), QStringLiteral("Rao")}});
}

// The texts of a page that are not empty, as "control=text".
QStringList shownTexts(const PageContent &page)
{
    QStringList out;
    for (const PageText &t : page.texts) {
        if (!t.text.isEmpty())
            out << QLatin1String(t.control->name) + QLatin1Char('=') + t.text;
    }
    return out;
}

// Values of one field over every page of a counted report.
QStringList fieldOverPages(Report &r, const char *control)
{
    QStringList out;
    for (int p = 0; p < r.pageCount(); ++p) {
        for (const PageText &t : r.page(p).texts) {
            // Compares the characters, not the pointers: the name asked for and the layout's name
            // are separate C strings.
            if (qstrcmp(t.control->name, control) == 0)
                out << t.text;
        }
    }
    return out;
}

// A paint device that records the text items drawn on it, with their
// position on the device and their font. Its resolution is 1440 dots per
// inch, so device coordinates are twips.
class TextRecorder : public QPaintDevice
{
public:
    struct Item
    {
        QString text;
        QPointF position; // baseline start
        QFont font;
    };

    QPaintEngine *paintEngine() const override { return &m_engine; }
    const QList<Item> &items() const { return m_engine.items; }

protected:
    // QPainter and the font code size everything from these answers. At 1440 dots per inch a 10
    // point font is 200 units high, and a box measured in twips can be compared with a drawn
    // position without conversion.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return Report::kPaperWidth;
        case PdmHeight:
            return Report::kPaperHeight;
        // The millimetre sizes follow from the same resolution, 25.4 mm to 1440 units, so that
        // size and resolution agree.
        case PdmWidthMM:
            return int(Report::kPaperWidth * 25.4 / 1440);
        case PdmHeightMM:
            return int(Report::kPaperHeight * 25.4 / 1440);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 1440;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        // The ratio is 1 in both forms, the second multiplied by Qt's fixed factor, so the painter
        // adds no scaling of its own.
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    // The overrides do no more than let a QPainter become active and finish; only text items leave
    // a trace.
    class Engine : public QPaintEngine
    {
    public:
        QList<Item> items;
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            // The painter hands over the point in its own coordinates. Mapping it through the
            // current transform gives the device position, so any translation or scaling set while
            // painting is included.
            items << Item{item.text(), state->transform().map(p), item.font()};
        }
        Type type() const override { return User; }
    };
    // paintEngine() is const but must return a pointer through which the painter changes the
    // engine, hence mutable. The items live here, so they can still be read after the painter has
    // ended.
    mutable Engine m_engine;
};

} // namespace

// Qt Test calls each private slot as a test, and one with a matching _data slot once for each row
// added there. Tests that need a file make their own TempDatabase, so no rows pass from one test
// to another and they may run in any order.
class ReportEngineTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pageStarts_data()
    {
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<QList<int>>("children");
        QTest::addColumn<QString>("expected");
        // Grouped: 800 of flow a page; header 200, detail 100, footer 50.
        QTest::addRow("empty source") << true << QList<int>{} << "-1:0";
        // A parent without children still takes header and footer, 250, and the report footer
        // brings it to 300 of the 800.
        QTest::addRow("parent without children") << true << QList<int>{0} << "-1:0";
        // Three childless groups take 750. The header of the fourth needs 200 and only 50 is left,
        // so page two begins with the header of parent 3.
        QTest::addRow("childless parents fill pages")
            << true << QList<int>{0, 0, 0, 0} << "-1:0 3:-1";
        // The header and six details fill 200 + 600 = 800, so child 6 opens the second page. The
        // group header is not repeated there, otherwise fewer rows would fit.
        QTest::addRow("group spans a page break") << true << QList<int>{10} << "-1:0 0:6";
        // The first page holds children 0 to 5. A continued page has no group header and holds
        // eight, 6 to 13, so the third begins at child 14.
        QTest::addRow("group spans three pages") << true << QList<int>{20} << "-1:0 0:6 0:14";
        // 200 + 500 + 50 + 50 is exactly 800. A band that ends right at the limit still fits; a
        // strict comparison would begin a second page here.
        QTest::addRow("exact fit keeps the footer") << true << QList<int>{5} << "-1:0";
        // The first group takes 200 + 400 + 50 = 650. The 150 left is less than the next header's
        // 200, so the whole header moves on and is not split.
        QTest::addRow("group header moves on") << true << QList<int>{4, 3} << "-1:0 1:-1";
        // Header and six details use all 800, which leaves nothing for the footer. Part 6 is one
        // past the last child, 5, and so stands for the group footer.
        QTest::addRow("group footer moves on alone") << true << QList<int>{6} << "-1:0 0:6";
        // The groups take 250 and 200 + 300 + 50 = 550, together 800. Only the report footer is
        // left for page two, written as parent 2, one past the last parent, 1.
        QTest::addRow("report footer moves on alone") << true << QList<int>{0, 3} << "-1:0 2:0";
        // Cards: 900 of flow a page; report header 300, card 250.
        QTest::addRow("cards, empty") << false << QList<int>{} << "-1:0";
        // The first page holds the report header and two cards, 300 + 500 = 800 of 900. Later
        // pages hold three cards, 750, so they begin at parents 2, 5 and 8.
        QTest::addRow("cards") << false << QList<int>(9, 0) << "-1:0 2:0 5:0 8:0";
    }
    void pageStarts()
    {
        QFETCH(bool, grouped);
        QFETCH(QList<int>, children);
        QFETCH(QString, expected);
        Paginator p(grouped ? kGrouped : kCards, 1000);
        for (int c : children)
            p.addParent(c);
        // Until finish() the last page is still open, since another parent or the report footer
        // may yet be placed on it. This holds for an empty source too, where one page has begun
        // and none is complete.
        QCOMPARE(p.completePages(), p.pagesBegun() - 1);
        p.finish();
        QCOMPARE(starts(p), expected);
        // The expected text has one entry per page, parted by single spaces, so spaces plus one is
        // the page count. After finish() the last page counts as complete as well.
        QCOMPARE(p.completePages(), int(expected.count(QLatin1Char(' ')) + 1));
    }

    void bandsOfAPage_data()
    {
        QTest::addColumn<QList<int>>("children");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("expected");
        // The report header has no height here, so the page header also starts at 0. The report
        // footer follows straight after the flow's last band, while the page footer is fixed at
        // 1000 - 100 = 900.
        QTest::addRow("empty source") << QList<int>{} << 0 << "RH@0 PH@0 RF@100 PF@900";
        QTest::addRow("parent without children")
            << QList<int>{0} << 0 << "RH@0 PH@0 GH@100/p0 GF@300/p0 RF@350 PF@900";
        // Page one ended with child 5. The second repeats the page header but not the group
        // header, so child 6 stands at 100 where the flow begins, and the group footer follows the
        // four rows at 500.
        QTest::addRow("continued group")
            << QList<int>{10} << 1
            << "PH@0 D@100/p0c6 D@200/p0c7 D@300/p0c8 D@400/p0c9 GF@500/p0 RF@550 PF@900";
        // Child 5 ends at 900, exactly where the page footer starts. Child 6 has no room, so
        // neither footer of the flow appears on this page.
        QTest::addRow("first page of a break")
            << QList<int>{7} << 0
            << "RH@0 PH@0 GH@100/p0 D@300/p0c0 D@400/p0c1 D@500/p0c2 D@600/p0c3 D@700/p0c4 "
               "D@800/p0c5 PF@900";
    }
    void bandsOfAPage()
    {
        QFETCH(QList<int>, children);
        QFETCH(int, page);
        QFETCH(QString, expected);
        Paginator p(kGrouped, 1000);
        for (int c : children)
            p.addParent(c);
        // finish() places the report footer; without it the expected RF band would be missing from
        // the last page.
        p.finish();
        QCOMPARE(placed(p.layoutPage(page)), expected);
    }

    void layoutsHoldTheirBands()
    {
        // The card report has no groups; the other two group under AInt.
        QCOMPARE(dataReport1().height(Band::Detail), 2430);
        QVERIFY(!dataReport1().grouped());
        QCOMPARE(dataReport2().height(Band::GroupHeader), 1305);
        QCOMPARE(dataReport3().height(Band::PageFooter), 345);
        // A control that reached past its band's right or lower edge could run into the next band
        // or off the paper. The control's name is the failure message, as the loops give no other
        // hint which one it was.
        for (const ReportLayout *l : reportLayouts()) {
            for (const ReportBand &b : l->bands) {
                for (const ReportControl &c : b.controls) {
                    QVERIFY2(c.left + c.width <= l->width, c.name);
                    QVERIFY2(c.top + c.height <= b.height, c.name);
                }
            }
        }
    }

    void emptyFileShowsTheTitlesOnly_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<QString>("title");
        QTest::addRow("DataReport1") << 0 << "Label1=Patient's Details In Brief";
        QTest::addRow("DataReport2") << 1 << "Label1=Patient's Treatment Transaction";
        QTest::addRow("DataReport3") << 2 << "Label7=Patient's Transaction Report";
    }
    // With no parents there is still one page, and it carries the report's title. Group captions
    // must not appear, since they belong to a group header and no group exists.
    void emptyFileShowsTheTitlesOnly()
    {
        QFETCH(int, report);
        QFETCH(QString, title);
        test::TempDatabase t;
        Report r(t.db(), *reportLayouts()[size_t(report)]);
        QVERIFY(r.begin());
        QCOMPARE(r.run(), Report::State::Complete);
        QCOMPARE(r.pageCount(), 1);
        QCOMPARE(shownTexts(r.page(0)), QStringList{title});
    }

    // Stored order is 2, 10, 1, while text order would be 1, 10, 2 and numeric order 1, 2, 10, so
    // sorting by ID in either way fails. Patient 1's X_Ray was stored before his Blood Test, which
    // also rules out sorting children by name.
    void groupsInStoredOrder()
    {
        // IDs whose text order differs from their stored order; children
        // written in rounds, so a patient's rows lie apart in the file.
        test::TempDatabase t;
        admit(t, QStringLiteral("2"), QStringLiteral("Asha"));
        admit(t, QStringLiteral("10"), QStringLiteral("Ravi"));
        admit(t, QStringLiteral("1"), QStringLiteral("Meena"));
        addTest(t, QStringLiteral("1"), QStringLiteral("X_Ray"));
        addTest(t, QStringLiteral("2"), QStringLiteral("Urine Test"));
        addTest(t, QStringLiteral("1"), QStringLiteral("Blood Test"));
        Report r(t.db(), dataReport2());
        QVERIFY(r.begin());
        QCOMPARE(r.run(), Report::State::Complete);
        QCOMPARE(r.pageCount(), 1);
        const QStringList texts = shownTexts(r.page(0));
        const QString group = QStringLiteral(
            "Label2=PatientID:|txtPatientID=%1|Label3=Date:|Label4=Treatment:|Label5=Cause:|"
            "Label6=TestReport:|Label7=RefDoctor:");
        const QString detail = QStringLiteral("txtTreatment=%1|txtCause=fever|txtRefDoc=Rao");
        // Patient 10 has no test: his header and captions stand, no detail.
        const QStringList expected =
            (QStringList{QStringLiteral("Label1=Patient's Treatment Transaction"), group.arg(2),
                         detail.arg(QStringLiteral("Urine Test")), group.arg(10), group.arg(1),
                         detail.arg(QStringLiteral("X_Ray")),
                         detail.arg(QStringLiteral("Blood Test"))})
                .join(QLatin1Char('|'))
                .split(QLatin1Char('|'));
        QCOMPARE(texts, expected);
    }

    void parentWalkReadsTheNarrowIndex()
    {
        // The pass walks the parents by the relate column's index, which
        // holds the key too: the wide rows of the table are not read.
        test::TempDatabase t;
        const data::ReportText text(*data::findTable(QStringLiteral("AInt")),
                                    data::findTable(QStringLiteral("TestTransaction")),
                                    QStringLiteral("PatientID"));
        // The plan is read from SQLite without running the walk itself, so an empty table is
        // enough.
        QSqlQuery plan(t.db().connection());
        QVERIFY(plan.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + text.parentWalkByRelate()));
        // The statement has a placeholder that needs a value before it is run; the value does not
        // matter to the check.
        plan.addBindValue(1);
        QVERIFY(plan.exec());
        QStringList steps;
        while (plan.next())
            steps << plan.value(3).toString();
        QCOMPARE(steps,
                 QStringList{QStringLiteral("SCAN AInt USING COVERING INDEX AInt_PatientID")});
    }

    void storedOrderWhateverTheKeys_data()
    {
        // Statements run after five patients 1..5 (keys 1..5) were admitted.
        QTest::addColumn<QString>("change");
        QTest::addRow("keys one after another") << QString();
        // Leaves keys 1, 2, 4 and 5. The test row of patient 3 stays behind without a parent and
        // must not show up under a neighbour.
        QTest::addRow("a gap after a delete")
            << QStringLiteral("DELETE FROM AInt WHERE PatientID = '3'");
        // The key no longer fits in 32 bits. Patient 2 moves from fourth place to last, so the
        // stored order becomes 5, 30, 3, 1, 2.
        QTest::addRow("one key far beyond the others")
            << QStringLiteral("UPDATE AInt SET rowid = 4000000000 WHERE PatientID = '2'");
        QTest::addRow("a key below zero")
            << QStringLiteral("UPDATE AInt SET rowid = -7 WHERE PatientID = '4'");
    }

    void storedOrderWhateverTheKeys()
    {
        // However the keys lie, the groups come in stored (key) order, each
        // with its own children, whether the walk goes by the relate index
        // or by the keys.
        test::TempDatabase t;
        // Keys follow this order from 1 to 5, while the relate index sorts the same IDs as 1, 2,
        // 3, 30, 5. A walk that kept the index order would be seen at once.
        const QStringList ids{QStringLiteral("5"), QStringLiteral("30"), QStringLiteral("3"),
                              QStringLiteral("2"), QStringLiteral("1")};
        for (const QString &id : ids)
            admit(t, id, QStringLiteral("P") + id);
        for (const QString &id : ids)
            addTest(t, id, QStringLiteral("T") + id);
        QFETCH(QString, change);
        if (!change.isEmpty())
            t.column(change);
        // Read after the change, so the expected order comes from the table as the report will
        // find it. Each patient has one test named after his ID, which ties every treatment to its
        // group.
        const QStringList stored =
            t.column(QStringLiteral("SELECT PatientID FROM AInt ORDER BY rowid"));
        QStringList treatments;
        for (const QString &id : stored)
            treatments << QStringLiteral("T") + id;
        Report r(t.db(), dataReport2());
        QVERIFY(r.begin());
        QCOMPARE(r.run(), Report::State::Complete);
        QCOMPARE(fieldOverPages(r, "txtPatientID"), stored);
        QCOMPARE(fieldOverPages(r, "txtTreatment"), treatments);
    }

    void patientWithoutChildrenKeepsHisHeader_data()
    {
        QTest::addColumn<int>("report");
        QTest::addColumn<QStringList>("expected");
        QTest::addRow("no test, treatment report")
            << 1
            << QStringList{"Label1=Patient's Treatment Transaction",
                           "Label2=PatientID:",
                           "txtPatientID=5",
                           "Label3=Date:",
                           "Label4=Treatment:",
                           "Label5=Cause:",
                           "Label6=TestReport:",
                           "Label7=RefDoctor:"};
        QTest::addRow("no bed move, transaction report")
            << 2
            << QStringList{"Label7=Patient's Transaction Report",
                           "Label1=PatientID:",
                           "txtPatientID=5",
                           "Label4=On Date:",
                           "Label5=FromBedCode:",
                           "Label2=FromBedNo:",
                           "Label6=ToBedCode:",
                           "Label3=ToBedNo:",
                           "Label8=Charge:"};
    }
    // The rows of patient 6 have no admission, so they belong to no group. If the child lookup
    // were not held to the parent's ID, they would appear below patient 5's header.
    void patientWithoutChildrenKeepsHisHeader()
    {
        QFETCH(int, report);
        QFETCH(QStringList, expected);
        test::TempDatabase t;
        admit(t, QStringLiteral("5"), QStringLiteral("Asha"));
        addTest(t, QStringLiteral("6"), QStringLiteral("X_Ray")); // another patient's rows
        t.insert(QStringLiteral("TransferIntimation"),
                 {{QStringLiteral("PatientID"), QStringLiteral("6")},
                  {QStringLiteral("ToBedCode"), QStringLiteral("AGA")}});
        Report r(t.db(), *reportLayouts()[size_t(report)]);
        QVERIFY(r.begin());
        QCOMPARE(r.run(), Report::State::Complete);
        QCOMPARE(r.pageCount(), 1);
        QCOMPARE(shownTexts(r.page(0)), expected);
    }

    void cardOfAPatientNotDischarged()
    {
        test::TempDatabase t;
        admit(t, QStringLiteral("1"), QStringLiteral("Asha"));
        Report r(t.db(), dataReport1());
        QVERIFY(r.begin());
        r.run();
        const PageContent page = r.page(0);
        QHash<QString, QString> byName;
        for (const PageText &x : page.texts)
            byName.insert(QLatin1String(x.control->name), x.text);
        QCOMPARE(byName.value(QStringLiteral("txtName")), QStringLiteral("Asha"));
        QCOMPARE(byName.value(QStringLiteral("txtAge")), QStringLiteral("41"));
        QCOMPARE(byName.value(QStringLiteral("txtAdmissionDate")),
                 data::shownDate(QStringLiteral("2026-03-04")));
        // value() gives an empty string for a missing name too. This check shows that the control
        // is on the page and empty, not absent.
        QVERIFY(byName.contains(QStringLiteral("txtDischargeDate")));
        QCOMPARE(byName.value(QStringLiteral("txtDischargeDate")), QString());
        QCOMPARE(byName.value(QStringLiteral("txtDischargeStatus")), QString());
        // The card's texts stand where the layout puts them: detail band
        // below the report header, inside the one-inch margins.
        for (const PageText &x : page.texts) {
            if (qstrcmp(x.control->name, "txtName") == 0)
                QCOMPARE(x.rect, QRectF(1440 + 3600, 1440 + 222 + 288 + 1152, 2880, 240));
        }
    }

    // Nine of the twelve patients have nine tests each, 81 rows, written in rounds so that no
    // patient's rows are neighbours in the file. Patients 4, 8 and 12 have none.
    void everyChildOnceAcrossPageBreaks()
    {
        // Enough rows for several pages: each test row appears once, in
        // stored order, under its own patient, whatever the page breaks.
        test::TempDatabase t;
        QStringList expected;
        for (int p = 1; p <= 12; ++p)
            admit(t, QString::number(p), QStringLiteral("P%1").arg(p));
        for (int round = 0; round < 9; ++round) {
            for (int p = 1; p <= 12; ++p) {
                if (p % 4 != 0) // every fourth patient has none
                    addTest(t, QString::number(p), QStringLiteral("T%1-%2").arg(p).arg(round));
            }
        }
        // The expected list runs patient by patient, unlike the insertion above, which ran round
        // by round.
        for (int p = 1; p <= 12; ++p) {
            for (int round = 0; round < 9 && p % 4 != 0; ++round)
                expected << QStringLiteral("T%1-%2").arg(p).arg(round);
        }
        Report r(t.db(), dataReport2());
        QVERIFY(r.begin());
        // Small steps make the count stop and resume many times, so a place lost between two steps
        // would show as a missing or repeated row.
        while (r.step(5) == Report::State::Counting) {
        }
        QVERIFY(r.pageCount() > 3);
        QCOMPARE(fieldOverPages(r, "txtTreatment"), expected);
        QStringList ids;
        for (int p = 1; p <= 12; ++p)
            ids << QString::number(p);
        QStringList shownIds = fieldOverPages(r, "txtPatientID");
        // Each ID appears once although groups run over page breaks, because a continued page does
        // not repeat the group header.
        QCOMPARE(shownIds, ids);
    }

    // The child counts repeat as 1 to 6 and then 0, 273 test rows in all, so breaks fall at
    // different places within the groups.
    void firstPagesBeforeTheWholeCount()
    {
        // Pages shown while the file is still being counted are the pages
        // the whole count gives.
        test::TempDatabase t;
        for (int p = 1; p <= 90; ++p)
            admit(t, QString::number(p), QStringLiteral("P%1").arg(p));
        for (int p = 1; p <= 90; ++p) {
            for (int k = 0; k < p % 7; ++k)
                addTest(t, QString::number(p), QStringLiteral("T%1-%2").arg(p).arg(k));
        }
        Report r(t.db(), dataReport2());
        QVERIFY(r.begin());
        // begin() has already counted a first part of the file. The file must be larger than that
        // part, or the state would be Complete and the test would have nothing to compare.
        QCOMPARE(r.state(), Report::State::Counting);
        const int early = r.pageCount();
        QVERIFY(early > 3);
        // The texts are copied before the count goes on, and the same pages are then laid out
        // again from the finished count.
        QList<QStringList> before;
        for (int p = 0; p < early; ++p)
            before << shownTexts(r.page(p));
        QCOMPARE(r.run(), Report::State::Complete);
        QVERIFY(r.pageCount() > early);
        for (int p = 0; p < early; ++p)
            QCOMPARE(shownTexts(r.page(p)), before[p]);
    }

    void pageCacheComesBackHoweverThePassEnds_data()
    {
        QTest::addColumn<int>("howItEnds");
        QTest::addRow("counted to the end") << 0;
        QTest::addRow("window closed while counting") << 1;
        QTest::addRow("two passes at once, the first ends first") << 2;
    }

    void pageCacheComesBackHoweverThePassEnds()
    {
        // While a pass walks the file, the connection's cache is kept small
        // so the walk does not push out the pages lookups keep reading;
        // however the pass ends, the cache is as large as before.
        test::TempDatabase t;
        for (int p = 1; p <= 40; ++p) {
            admit(t, QString::number(p), QStringLiteral("P%1").arg(p));
            addTest(t, QString::number(p), QStringLiteral("X_Ray"));
        }
        // Asks the report's own connection, since SQLite keeps this setting for each connection. A
        // failed query gives 0, which is why the normal size is first checked not to be 0.
        auto cacheSize = [&t] {
            data::Statement q(QStringLiteral("PRAGMA cache_size"));
            return q.on(t.db()).exec() && q.next() ? q.int64(0) : 0;
        };
        const qint64 normal = cacheSize();
        QVERIFY(normal != 0);
        QFETCH(int, howItEnds);
        auto r = std::make_unique<Report>(t.db(), dataReport2());
        QVERIFY(r->begin());
        // One small step leaves the pass unfinished, so the cache must still be small at the next
        // check.
        QVERIFY(r->step(1) == Report::State::Counting);
        QVERIFY(cacheSize() != normal);
        if (howItEnds == 0) {
            // The report object is still alive when the size is compared below, so it is the end
            // of the count that restores the cache, not the destructor.
            QCOMPARE(r->run(), Report::State::Complete);
        } else if (howItEnds == 1) {
            // Destroying the report in the middle of its pass must give the cache back.
            r.reset();
        } else {
            // The second pass begins while the cache is already small. If it took the size it
            // found as the one to restore, the cache would stay small for good; if the first pass
            // restored it on ending, the second would walk with a large one.
            Report second(t.db(), dataReport2());
            QVERIFY(second.begin());
            QCOMPARE(r->run(), Report::State::Complete);
            QVERIFY(cacheSize() != normal); // the second still walks
            QCOMPARE(second.run(), Report::State::Complete);
        }
        QCOMPARE(cacheSize(), normal);
    }

    void pagesKeepTheFileAsCounted()
    {
        // Rows written after counting began join the next report only.
        test::TempDatabase t;
        admit(t, QStringLiteral("1"), QStringLiteral("Asha"));
        addTest(t, QStringLiteral("1"), QStringLiteral("X_Ray"));
        Report r(t.db(), dataReport2());
        QVERIFY(r.begin());
        QCOMPARE(r.run(), Report::State::Complete);
        // The new test belongs to a patient already counted, so a page that simply read all his
        // children again would show a row for which no space was reckoned.
        addTest(t, QStringLiteral("1"), QStringLiteral("Daily"));
        admit(t, QStringLiteral("2"), QStringLiteral("Ravi"));
        QCOMPARE(fieldOverPages(r, "txtTreatment"), QStringList{QStringLiteral("X_Ray")});
        Report again(t.db(), dataReport2());
        QVERIFY(again.begin());
        again.run();
        // The parentheses around the list keep its comma from splitting the macro's arguments;
        // braces alone do not.
        QCOMPARE(fieldOverPages(again, "txtTreatment"),
                 (QStringList{QStringLiteral("X_Ray"), QStringLiteral("Daily")}));
        QCOMPARE(again.parentCount(), 2);
    }

    void drawnTextsStandInTheirControls_data()
    {
        QTest::addColumn<int>("report");
        QTest::addRow("DataReport1") << 0;
        QTest::addRow("DataReport2") << 1;
        QTest::addRow("DataReport3") << 2;
    }
    // Each table gets a row for patient 7, so every one of the three reports has a detail band
    // with texts to draw.
    void drawnTextsStandInTheirControls()
    {
        QFETCH(int, report);
        test::TempDatabase t;
        admit(t, QStringLiteral("7"), QStringLiteral("Ravi"));
        addTest(t, QStringLiteral("7"), QStringLiteral("Scaning"));
        t.insert(QStringLiteral("TransferIntimation"),
                 {{QStringLiteral("PatientID"), QStringLiteral("7")},
                  {QStringLiteral("FromBedCode"), QStringLiteral("--")},
                  {QStringLiteral("ToBedCode"), QStringLiteral("AGA")},
                  {QStringLiteral("Charge"), QStringLiteral("0")}});
        Report r(t.db(), *reportLayouts()[size_t(report)]);
        QVERIFY(r.begin());
        r.run();
        const PageContent page = r.page(0);
        TextRecorder device;
        {
            QPainter painter(&device);
            Report::paint(painter, page, 1.0);
        }
        // Each drawn item belongs to the control on whose line it stands at
        // the place its alignment gives: the left edge of its box, or the
        // middle of the box for a centred one (a centred caption wider than
        // its box stands out on both sides).
        QHash<const PageText *, QString> drawn;
        QHash<const PageText *, QFont> fonts;
        for (const TextRecorder::Item &item : device.items()) {
            if (QString(item.text).remove(QChar(0x200B)).trimmed().isEmpty())
                continue; // a line break's mark
            // Measured for the recording device, so the widths come out in twips like the
            // positions.
            const QFontMetricsF metrics(item.font, &device);
            const double start = item.position.x();
            const double middle = start + metrics.horizontalAdvance(item.text) / 2;
            // The position is on the baseline. Half the ascent above it is a point in the middle
            // of the line, which falls inside the right box even when the baseline lies near its
            // lower edge.
            const double y = item.position.y() - metrics.ascent() / 2;
            const PageText *owner = nullptr;
            // An item may stand up to 30 twips, 1/48 inch, from its place. Within that the nearest
            // control wins; an item with none fails the test.
            double best = 30; // twips
            for (const PageText &x : page.texts) {
                if (y < x.rect.top() || y > x.rect.bottom())
                    continue;
                const double off = x.control->alignment & Qt::AlignHCenter
                                       ? std::abs(middle - x.rect.center().x())
                                       : std::abs(start - x.rect.left());
                if (off < best) {
                    best = off;
                    owner = &x;
                }
            }
            QVERIFY2(owner, qPrintable(item.text));
            drawn[owner] += item.text;
            fonts[owner] = item.font;
        }
        int checked = 0;
        for (const PageText &x : page.texts) {
            const QString name = QLatin1String(x.control->name);
            // Spaces are dropped on both sides because a line break may swallow one. A control
            // with an empty text has no entry and gives an empty string, so this also shows that
            // nothing was drawn for it.
            QCOMPARE(drawn.value(&x).remove(QLatin1Char(' ')).remove(QChar(0x200B)),
                     QString(x.text).remove(QLatin1Char(' ')));
            if (x.text.isEmpty())
                continue;
            const QFont font = fonts.value(&x);
            QCOMPARE(font.bold(), x.control->bold);
            QCOMPARE(font.pointSizeF(), x.control->pointSize);
            // Arial, or a face of its widths where one is installed.
            const QStringList faces = QStringList{QStringLiteral("Arial")} + arialLikeFaces();
            // On a machine with none of these faces Qt picks a substitute, and the face is then
            // not checked. QFontInfo tells the face really used, not the one asked for; a foundry
            // in brackets after the name is cut off.
            const QStringList installed = QFontDatabase::families();
            const bool anyInstalled =
                std::any_of(faces.begin(), faces.end(),
                            [&](const QString &f) { return installed.contains(f); });
            if (anyInstalled)
                QVERIFY2(
                    faces.contains(QFontInfo(font).family().section(QLatin1String(" ["), 0, 0)),
                    qPrintable(name + QLatin1Char(' ') + QFontInfo(font).family()));
            ++checked;
        }
        // Guards against a page with next to no texts, for which the loop would pass without
        // checking anything.
        QVERIFY(checked >= 3);
    }

    // Asks for two of the four pages, so a writer that ignored the range would leave four in the
    // file.
    void pdfHoldsTheRangeAsked()
    {
        test::TempDatabase t;
        for (int p = 1; p <= 20; ++p)
            admit(t, QString::number(p), QStringLiteral("P%1").arg(p));
        Report r(t.db(), dataReport1());
        QVERIFY(r.begin());
        r.run();
        QCOMPARE(r.pageCount(), 4); // five cards a page
        const QString path = t.dir() + QStringLiteral("/out.pdf");
        {
            QPdfWriter pdf(path);
            // The paper is set before the writer exists, so that its first page already has the
            // right size.
            PageWriter::preparePaper(pdf);
            PageWriter writer(r, pdf, 1, 2);
            QCOMPARE(writer.total(), 2);
            // step() returns true while pages remain, so the loop body has nothing to do.
            while (writer.step(1)) {
            }
            QCOMPARE(writer.written(), 2);
            QVERIFY(writer.finish());
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        // Each page object in a PDF has the type Page. The node that gathers them has the type
        // Pages and must not be counted.
        const QRegularExpression page(QStringLiteral("/Type\\s*/Page\\b(?!s)"));
        int pages = 0;
        // Latin-1 turns every byte into one character, so the binary parts of the file cannot
        // upset the search.
        for (auto it = page.globalMatch(QString::fromLatin1(bytes)); it.hasNext(); it.next())
            ++pages;
        QCOMPARE(pages, 2);
    }
};

// Makes the application object that fonts and painting need before any test runs. The moc file is
// included below because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(ReportEngineTest)
#include "tst_reportengine.moc"
