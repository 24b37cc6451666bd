// Dates as a desk reads them: the fields, grids and slips of the screens in
// the desk's short date form with a four-digit year, under more than one
// locale; the file holds yyyy-MM-dd whatever the desk's form.
#include "data/schema.h"
#include "data/textnumbers.h"
#include "movement/admissionint.h"
#include "movement/transferint.h"
#include "records/oldrecord.h"
#include "toolkit/fields.h"
#include "toolkit/flexgrid.h"
#include "toolkit/screen.h"

#include "../support/guitest.h"

#include <QDate>
#include <QLocale>
#include <QPushButton>
#include <QTest>

using namespace wardlyn;

class DatesTest : public test::GuiTest
{
    Q_OBJECT

    QLocale m_before;

    static int gridColumn(const char *table, const char *column)
    {
        return data::findTable(QLatin1String(table))->position(QLatin1String(column)) + 1;
    }

private Q_SLOTS:
    void init() { m_before = QLocale(); }
    void cleanup()
    {
        stopProgram();
        QLocale::setDefault(m_before);
    }

    void screensShowTheDesksShortForm_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("form"); // as written by hand for that locale
        QTest::addRow("de_DE") << "de_DE"
                               << "dd.MM.yyyy";
        QTest::addRow("en_US") << "en_US"
                               << "M/d/yyyy";
        QTest::addRow("en_GB") << "en_GB"
                               << "dd/MM/yyyy";
    }
    void screensShowTheDesksShortForm()
    {
        QFETCH(QString, locale);
        QFETCH(QString, form);
        QLocale::setDefault(QLocale(locale));
        startProgram();
        insert(QStringLiteral("AInt"), {{QStringLiteral("AdmissionDate"), "2026-03-04"},
                                        {QStringLiteral("PatientID"), "1"},
                                        {QStringLiteral("Name"), "Asha Rao"},
                                        {QStringLiteral("EntryType"), "Admit"},
                                        {QStringLiteral("BedCode"), "AGA"},
                                        {QStringLiteral("BedNo"), "1"}});
        insert(QStringLiteral("TransferIntimation"), {{QStringLiteral("PatientID"), "1"},
                                                      {QStringLiteral("Date"), "2026-03-04"},
                                                      {QStringLiteral("FromBedCode"), "--"},
                                                      {QStringLiteral("FromBedNo"), "--"},
                                                      {QStringLiteral("ToBedCode"), "AGA"},
                                                      {QStringLiteral("ToBedNo"), "1"}});
        const QString march = QDate(2026, 3, 4).toString(form);
        const QString today = QDate::currentDate().toString(form);

        // A bound field shows the stored row's date; Add puts today's there.
        triggerAction(QStringLiteral("mnuAdInt"));
        auto *admission = host().existing<movement::AdmissionInt>();
        auto *admitted = find<shell::TextField>(admission, "Text6");
        QCOMPARE(admitted->text(), march);
        click(find<QPushButton>(admission, "Command1"));
        QCOMPARE(admitted->text(), today);
        QCOMPARE(data::storedDateOf(admitted->text()), data::todayStored());
        // The field is wide enough for the whole date.
        QVERIFY(admitted->fontMetrics().horizontalAdvance(today) <
                admitted->contentsRect().width());
        responder().answerYes();
        click(find<QPushButton>(admission, "Command5"));
        responder().take();

        // The grids show their date columns so too.
        triggerAction(QStringLiteral("mnuRecord"));
        auto *grid = find<shell::FlexGrid>(host().existing<records::Oldrecord>(), "MSFlexGrid1");
        QCOMPARE(grid->textMatrix(1, gridColumn("TransferIntimation", "Date")), march);
        QCOMPARE(rows(QStringLiteral("TransferIntimation")).at(0).at(1),
                 QStringLiteral("2026-03-04"));
    }
};

QTEST_MAIN(DatesTest)
#include "tst_dates.moc"
