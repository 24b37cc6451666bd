// What a screen reader is told: every control that takes input or shows
// data, on every screen, slip and report window the program opens, has an
// accessible name, taken from its label, and no two of one window share one.
#include "beds/reservation.h"
#include "beds/vacancy.h"
#include "billing/pricelist.h"
#include "records/printouts.h"
#include "shell/infoscreens.h"
#include "shell/record.h"
#include "shell/session.h"
#include "shell/splash.h"
#include "shell/startup.h"
#include "toolkit/fields.h"
#include "toolkit/form.h"
#include "toolkit/screen.h"

#include "../support/guitest.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using namespace wardlyn;

namespace {

// A control the operator types or picks in, or that lists data.
bool takesInputOrShowsData(const QWidget *w)
{
    // The casts also match classes derived from these. QHeaderView is itself a QAbstractItemView,
    // so without the exclusion every table would have to name its headers as well.
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QComboBox *>(w) || qobject_cast<const QPlainTextEdit *>(w) ||
           qobject_cast<const QTextEdit *>(w) ||
           (qobject_cast<const QAbstractItemView *>(w) && !qobject_cast<const QHeaderView *>(w));
}

// A part of such a control (a combo box's line, a spin box's text, a list's
// popup): the control's name is its name.
bool insideAnother(const QWidget *w, const QWidget *window)
{
    // The climb ends below the window, so the window's own type never hides its controls. The line
    // edit in an editable combo box finds the combo box on the way up and is passed over.
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (takesInputOrShowsData(p))
            return true;
    return false;
}

// The controls without a name, and those with the name of another control
// of the same window.
QStringList unnamed(const QWidget *window)
{
    QStringList out;
    QHash<QString, QString> names;
    // The search goes through all levels of nesting but does not include the window itself.
    for (const QWidget *w : window->findChildren<QWidget *>()) {
        if (!takesInputOrShowsData(w) || insideAnother(w, window))
            continue;
        // Trimming makes a name of nothing but blanks count as missing.
        const QString name = w->accessibleName().trimmed();
        const QString where =
            QStringLiteral("%1: %2 %3")
                .arg(window->objectName(), QLatin1String(w->metaObject()->className()),
                     w->objectName());
        // Only the first holder of a name enters the hash, and later ones are reported against it:
        // three controls called "Date" give two entries, both pointing to the first.
        if (name.isEmpty())
            out << where;
        else if (names.contains(name))
            out << where + QStringLiteral(" is called \"%1\" as %2 is").arg(name, names[name]);
        else
            names.insert(name, w->objectName());
    }
    return out;
}

} // namespace

class AccessibleTest : public test::GuiTest
{
    Q_OBJECT

    QStringList menuCommands() const
    {
        // Goes one level deep: an entry that opens a submenu is dropped and its items are not
        // looked at. A menu bar action without a menu stands for itself. Exit is left out because
        // the caller triggers every name returned here.
        QStringList out;
        for (QAction *top : record()->menuBar()->actions()) {
            const QList<QAction *> items =
                top->menu() ? top->menu()->actions() : QList<QAction *>{top};
            for (QAction *a : items)
                if (a->isEnabled() && !a->menu() && !a->isSeparator() &&
                    a->objectName() != QStringLiteral("mnuExit"))
                    out << a->objectName();
        }
        return out;
    }

private Q_SLOTS:
    // Qt Test runs this after each test function and each data row, so also after tests that never
    // called startProgram().
    void cleanup() { stopProgram(); }

    void startUpPasswordBoxIsNamed()
    {
        // Declared first so that the directory outlives the session, which is deleted at the end
        // of the test while its files still exist.
        QTemporaryDir dir;
        QVERIFY(wardlyn::start({QStringLiteral("wardlyn"), QStringLiteral("--database"),
                                dir.filePath(QStringLiteral("Hospital.mdb")),
                                QStringLiteral("--settings"),
                                dir.filePath(QStringLiteral("wardlyn.ini"))}));
        shell::frmSplash *splash = shell::Session::current()->splash();
        QVERIFY(splash);
        QCOMPARE(unnamed(splash), QStringList{});
        // A window with no controls at all would also give an empty list, so the box is asked for
        // by its object name too.
        QVERIFY(!find<shell::TextField>(splash, "Text1")->accessibleName().isEmpty());
        delete shell::Session::current();
    }

    // Every screen the menus open, those that other screens open, the five
    // slips and the report windows.
    void everyControlHasAName()
    {
        // What the menus open stays open while the rest is added, because the checks below go over
        // all windows at once.
        startProgram();
        for (const QString &name : menuCommands())
            triggerAction(name);
        host().show<shell::MedicalSec>();
        host().show<shell::SergicalSection>();
        host().show<beds::Vacancy>();
        host().show<beds::Reservation>();
        host().show<beds::Reservation2>();
        host().show<billing::PriceList>();
        shell::Printout::open<records::Form1oo>();
        shell::Printout::open<records::Form2oo>();
        shell::Printout::open<records::Form3oo>();
        shell::Printout::open<records::Form4oo>();
        shell::Printout::open<records::Form5oo>();
        // Lets events already posted be handled before the windows are collected.
        QApplication::processEvents();
        QStringList faults;
        int windows = 0;
        // Each screen gets its own call, so two screens may use the same name for a control.
        for (shell::Screen *s : host().screens()) {
            faults << unnamed(s);
            ++windows;
        }
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // The main window is skipped because a search from it would take the screens inside it
            // as one window and report names they rightly share.
            if (!w->isVisible() || qobject_cast<QMenu *>(w) || w == record())
                continue;
            faults << unnamed(w);
            ++windows;
        }
        // Guards against passing with little or nothing open: at least 21 windows must have been
        // looked at.
        QVERIFY2(windows > 20, qPrintable(QString::number(windows)));
        // Logged before the comparison, which would show only how many faults there are.
        for (const QString &fault : faults)
            qInfo("accessible name: %s", qPrintable(fault));
        QCOMPARE(faults.size(), 0);
    }

    void labelsAreSpokenWithoutMarks_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("spoken");
        QTest::addRow("plain") << "Patient ID"
                               << "Patient ID";
        QTest::addRow("access key") << "&Patient ID"
                                    << "Patient ID";
        QTest::addRow("colon") << "On Date:"
                               << "On Date";
        // A doubled "&" is how Qt labels write a literal one, so one must survive while a single
        // access key mark goes.
        QTest::addRow("ampersand") << "Ear && Throat"
                                   << "Ear & Throat";
        // Outer blanks go and inner runs shrink to one.
        QTest::addRow("blanks") << "  Bed   No "
                                << "Bed No";
    }
    void labelsAreSpokenWithoutMarks()
    {
        QFETCH(QString, label);
        QFETCH(QString, spoken);
        QCOMPARE(shell::spokenLabel(label), spoken);
    }

    // A form row's control is named by its label, without the access key's
    // "&" or a closing colon.
    void formRowsTakeTheirLabels_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        // Triggering mnuAdInt must open a screen with the object name AdmissionInt, whose Text6 is
        // then called "Date".
        QTest::addRow("admission date") << "mnuAdInt"
                                        << "AdmissionInt"
                                        << "Text6"
                                        << "Date";
        QTest::addRow("contact name") << "mnuContact"
                                      << "Contact"
                                      << "Text1"
                                      << "NAME";
    }
    void formRowsTakeTheirLabels()
    {
        QFETCH(QString, action);
        QFETCH(QString, screen);
        QFETCH(QString, control);
        QFETCH(QString, name);
        startProgram();
        triggerAction(action);
        shell::Screen *s = nullptr;
        // Stays null when no open screen has the name, and the check after the loop then ends the
        // test before the pointer is used.
        for (shell::Screen *each : host().screens())
            if (each->objectName() == screen)
                s = each;
        QVERIFY(s);
        QCOMPARE(find<QWidget>(s, qPrintable(control))->accessibleName(), name);
    }
};

// The moc file is included below because a Q_OBJECT class defined in a source file needs its
// generated code in the same unit.
QTEST_MAIN(AccessibleTest)
#include "tst_accessible.moc"
