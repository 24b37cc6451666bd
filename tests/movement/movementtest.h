// What the movement screen tests share: a register of beds, patients with
// their bed moves, typing and clicking as the operator does, the
// reservation screens answered, and the mode-table check.
#pragma once

#include "beds/reservation.h"
#include "data/database.h"
#include "data/textnumbers.h"
#include "toolkit/controls.h"
#include "toolkit/fields.h"
#include "toolkit/modes.h"
#include "toolkit/screen.h"

#include "../support/guitest.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace wardlyn::test {

// Builds on GuiTest with two kinds of helper: the add methods write rows straight into the tables,
// so a test starts from a known register, and the others drive or read the widgets. A bed goes
// through addBed, then reserveBed or releaseBed on the screen that comes up, then flagOf to see
// what was stored. A failed check ends only the helper it stands in, as Qt's macros return from
// their own function, so the calling test runs on with the failure noted.
class MovementTest : public GuiTest
{
protected:
    static QString today() { return data::todayStored(); }
    // Today as the fields and slips show it.
    static QString shownToday() { return data::todayShown(); }

    // The ward is cut from the code, so "AGA" goes into ward A and "ICU" into ward I. The flag is
    // stored as given, which lets a test plant one in small letters.
    void addBed(const QString &code, const QString &number, const QString &reserved,
                const QString &rate = QStringLiteral("300"))
    {
        insert(QStringLiteral("Availability"), {{QStringLiteral("Wards"), code.left(1)},
                                                {QStringLiteral("Gender"), QStringLiteral("Gents")},
                                                {QStringLiteral("BedCode"), code},
                                                {QStringLiteral("BedNo"), number},
                                                {QStringLiteral("Charge"), rate},
                                                {QStringLiteral("Reserved"), reserved}});
    }
    // The name follows from the ID: "1" gives "Patient 1", which tells a planted row from one
    // typed on the screen.
    void addAdmission(const QString &id, const QString &bedCode, const QString &bedNo,
                      const QString &entry = QStringLiteral("Admit"))
    {
        insert(QStringLiteral("AInt"),
               {{QStringLiteral("AdmissionDate"), QStringLiteral("2026-12-01")},
                {QStringLiteral("PatientID"), id},
                {QStringLiteral("Name"), QStringLiteral("Patient ") + id},
                {QStringLiteral("Gender"), QStringLiteral("Male")},
                {QStringLiteral("EntryType"), entry},
                {QStringLiteral("Age"), QStringLiteral("40")},
                {QStringLiteral("Address"), QStringLiteral("1 Main Road")},
                {QStringLiteral("PhoneNo"), QStringLiteral("5550100")},
                {QStringLiteral("BedCode"), bedCode},
                {QStringLiteral("BedNo"), bedNo}});
    }
    void addMove(const QString &id, const QString &fromCode, const QString &fromNo,
                 const QString &toCode, const QString &toNo, const QString &charge = "0")
    {
        insert(QStringLiteral("TransferIntimation"),
               {{QStringLiteral("PatientID"), id},
                {QStringLiteral("Date"), QStringLiteral("2026-12-01")},
                {QStringLiteral("RefDoctor"), QStringLiteral("Dr Old")},
                {QStringLiteral("FromBedCode"), fromCode},
                {QStringLiteral("FromBedNo"), fromNo},
                {QStringLiteral("ToBedCode"), toCode},
                {QStringLiteral("ToBedNo"), toNo},
                {QStringLiteral("Charge"), charge}});
    }
    void addTreatBill(const QString &id)
    {
        insert(QStringLiteral("TreatBill"), {{QStringLiteral("date"), QStringLiteral("2026-12-05")},
                                             {QStringLiteral("PatientID"), id},
                                             {QStringLiteral("Charge"), QStringLiteral("500")},
                                             {QStringLiteral("Received"), QStringLiteral("500")},
                                             {QStringLiteral("balance"), QStringLiteral("0")}});
    }
    // The Reserved flag of the bed with this number.
    QString flagOf(const QString &number) const
    {
        // The first row with the number decides, whatever its ward, so a test needs bed numbers
        // that differ throughout the register.
        for (const QStringList &row : rows(QStringLiteral("Availability"))) {
            if (row.at(2) == number)
                return row.at(5);
        }
        // An unknown bed gives a null string, which equals neither "TRUE" nor "FALSE", so a
        // comparison with either fails.
        return {};
    }

    static void clickItem(QListWidget *list, const QString &text)
    {
        const QList<QListWidgetItem *> items = list->findItems(text, Qt::MatchExactly);
        // No match and a double match both stop here, before first() is called on the result.
        QVERIFY2(items.size() == 1, qPrintable(text));
        // visualItemRect is in the viewport's coordinates, and the viewport takes the mouse
        // events, so the click goes there and not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(items.first()).center());
    }
    static QStringList itemsOf(const QListWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    // The reservation or release screen is on this bed; the operator sets
    // the flag it asks for and ends it.
    template <class R>
    void answerBedScreen(const QString &code, const QString &number, const char *flag)
    {
        // The screen comes once the step that asked for it is over.
        QTRY_VERIFY2(host().existing<R>() && host().existing<R>()->isShown(),
                     R::staticMetaObject.className());
        R *r = host().existing<R>();
        // The bed is checked before the flag is set, so a screen opened on the wrong bed is left
        // unanswered and that bed's flag stays as it was.
        QCOMPARE(find<shell::TextField>(r, "Text3")->text(), code);
        QCOMPARE(find<shell::TextField>(r, "Text4")->text(), number);
        typeInto(find<shell::ComboField>(r, "Combo1"), QLatin1String(flag));
        click(find<QPushButton>(r, "Command2"));
        // The screen is read once more after it has ended, so ending it has to hide it and not
        // delete it on the spot.
        QVERIFY(!r->isShown());
    }
    void releaseBed(const QString &code, const QString &number)
    {
        answerBedScreen<beds::Reservation2>(code, number, "FALSE");
    }
    void reserveBed(const QString &code, const QString &number)
    {
        answerBedScreen<beds::Reservation>(code, number, "TRUE");
    }

    // The screen is in this mode and its widgets follow the mode table.
    template <class M> static void checkMode(const QWidget *screen, M mode)
    {
        const shell::ModeTable *modes = shell::ModeTable::of(screen);
        QVERIFY(modes);
        // Compared as a number so that one template serves the mode enums of different screens.
        QCOMPARE(modes->current(), int(mode));
        const QStringList off = modes->mismatches();
        QVERIFY2(off.isEmpty(), qPrintable(off.join(QLatin1Char('\n'))));
    }
    static QStringList rowOf(const QList<QStringList> &rows, int index)
    {
        // Past the end comes an empty row, so a comparison fails with a message where at() would
        // assert. The index must not be negative.
        return index < rows.size() ? rows.at(index) : QStringList();
    }
};

} // namespace wardlyn::test
