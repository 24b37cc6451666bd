#pragma once
// Helpers shared by the billing screen tests: rows put straight into the
// file, and the controls of a screen found by name.
#include "data/database.h"
#include "data/textnumbers.h"
#include "toolkit/controls.h"
#include "toolkit/fields.h"
#include "toolkit/modes.h"

#include "../support/guitest.h"

#include <QApplication>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>

namespace wardlyn::test {

class BillingTest : public GuiTest
{
protected:
    void admit(const QString &id, const QString &entryType = QStringLiteral("Admit"))
    {
        insert(QStringLiteral("AInt"), {{QStringLiteral("PatientID"), id},
                                        {QStringLiteral("Name"), QStringLiteral("Asha Rao")},
                                        {QStringLiteral("EntryType"), entryType},
                                        {QStringLiteral("BedCode"), QStringLiteral("AGA")},
                                        {QStringLiteral("BedNo"), QStringLiteral("1")}});
    }
    void addTest(const QString &id, const QString &treatNo, const QString &charge,
                 const QString &received, const QString &balance,
                 const QString &treatment = QStringLiteral("X_Ray"))
    {
        insert(QStringLiteral("TestTransaction"),
               {{QStringLiteral("Date"), QStringLiteral("2026-01-05")},
                {QStringLiteral("PatientID"), id},
                {QStringLiteral("TreatNo"), treatNo},
                {QStringLiteral("RefDoc"), QStringLiteral("Dr. Rao")},
                {QStringLiteral("Treatment"), treatment},
                {QStringLiteral("Cause"), QStringLiteral("fever")},
                {QStringLiteral("Charge"), charge},
                {QStringLiteral("Received"), received},
                {QStringLiteral("Balance"), balance}});
    }
    // A treatment bill settled for the patient.
    void settle(const QString &id)
    {
        insert(QStringLiteral("TreatBill"), {{QStringLiteral("date"), QStringLiteral("2026-01-09")},
                                             {QStringLiteral("PatientID"), id},
                                             {QStringLiteral("Charge"), QStringLiteral("0")},
                                             {QStringLiteral("Received"), QStringLiteral("0")},
                                             {QStringLiteral("balance"), QStringLiteral("0")}});
    }
    void addMove(const QString &id, const QString &from, const QString &to, const QString &charge)
    {
        insert(QStringLiteral("TransferIntimation"),
               {{QStringLiteral("PatientID"), id},
                {QStringLiteral("Date"), QStringLiteral("2026-01-05")},
                {QStringLiteral("RefDoctor"), QStringLiteral("Dr. Rao")},
                {QStringLiteral("FromBedCode"), from},
                {QStringLiteral("FromBedNo"), from == QLatin1String("--") ? from : "1"},
                {QStringLiteral("ToBedCode"), to},
                {QStringLiteral("ToBedNo"), to == QLatin1String("--") ? to : "1"},
                {QStringLiteral("Charge"), charge}});
    }
    // The store refuses every new row of the table, as a full disk would.
    void refuseWritesTo(const QString &table)
    {
        refuseWrites(table, QStringLiteral("INSERT"), QStringLiteral("the disk is full"));
    }

    static shell::TextField *field(QWidget *screen, const char *name)
    {
        return find<shell::TextField>(screen, name);
    }
    static QPushButton *button(QWidget *screen, const char *name)
    {
        return find<QPushButton>(screen, name);
    }
    // The entries of a list box, in order.
    static QStringList entries(QWidget *screen, const char *name)
    {
        QStringList items;
        auto *l = find<QListWidget>(screen, name);
        for (int i = 0; i < l->count(); ++i)
            items << l->item(i)->text();
        return items;
    }
    // The lists are the columns of one table: the End key in the last of
    // them scrolls and moves them all to the same, last line.
    static void checkInStep(QWidget *screen, const QList<const char *> &names)
    {
        auto *last = find<QListWidget>(screen, names.last());
        QTest::mouseClick(last->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(last, Qt::Key_End);
        QApplication::processEvents();
        QCOMPARE(last->currentRow(), last->count() - 1);
        QVERIFY(last->verticalScrollBar()->value() > 0);
        for (const char *name : names) {
            auto *l = find<QListWidget>(screen, name);
            QCOMPARE(l->currentRow(), last->currentRow());
            QCOMPARE(l->verticalScrollBar()->value(), last->verticalScrollBar()->value());
        }
    }
    // The widgets follow the screen's mode table.
    static void checkModes(QWidget *screen)
    {
        const shell::ModeTable *modes = shell::ModeTable::of(screen);
        QVERIFY(modes);
        QVERIFY2(modes->mismatches().isEmpty(), qPrintable(modes->mismatches().join('\n')));
    }
    static QString today() { return data::todayStored(); }
    // Today as the fields and slips show it.
    static QString shownToday() { return data::todayShown(); }
};

} // namespace wardlyn::test
