/*
 * Finds the password dialog among the top-level widgets and works it with simulated mouse and
 * keys. Both answering functions go through passwordOffer(), which waits in two stages: for the
 * dialog to exist, then for it to be exposed and active. They look up the dialog's widgets by
 * object name and return false if one is absent.
 */
#include "passwordoffer.h"

#include "textinput.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <algorithm>

namespace wardlyn::test {

namespace {

// Keys for what a keyboard has keys for; an input method for the rest.
void typeText(QLineEdit *entry, const QString &text)
{
    QTest::mouseClick(entry, Qt::LeftButton);
    // An empty text passes this test too, so it goes the key way and types nothing.
    const bool keys =
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (keys) {
        QTest::keyClicks(entry, text);
        return;
    }
    // commitText() is given only the text, no target, so the entry has to hold the focus first.
    entry->setFocus();
    QVERIFY(commitText(text));
}

} // namespace

QDialog *passwordOffer(int ms)
{
    const QDeadlineTimer deadline(ms);
    QDialog *offer = nullptr;
    while (!deadline.hasExpired()) {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("frmNewPassword") && w->isVisible())
                offer = qobject_cast<QDialog *>(w);
        }
        if (offer)
            break;
        // Events are handled during the wait, so the dialog can be created and shown meanwhile.
        QTest::qWait(5);
    }
    if (!offer)
        return nullptr;
    // Seen by the operator: exposed and active, or given a moment where
    // nothing activates it.
    const QDeadlineTimer seen(1500);
    // Running out of time here is no failure: the offer is returned even if it never became
    // active.
    while (
        !(offer->windowHandle() && offer->windowHandle()->isExposed() && offer->isActiveWindow()) &&
        !seen.hasExpired())
        QTest::qWait(5);
    return offer;
}

bool changeAtTheOffer(const QString &first, const QString &second)
{
    QDialog *offer = passwordOffer();
    if (!offer)
        return false;
    auto *one = offer->findChild<QLineEdit *>(QStringLiteral("Text1"));
    auto *two = offer->findChild<QLineEdit *>(QStringLiteral("Text2"));
    auto *change = offer->findChild<QPushButton *>(QStringLiteral("Command1"));
    // The widgets are looked up before anything is typed, so a false result leaves the entries
    // untouched.
    if (!one || !two || !change)
        return false;
    typeText(one, first);
    typeText(two, second);
    QTest::mouseClick(change, Qt::LeftButton);
    return true;
}

bool declineTheOffer()
{
    QDialog *offer = passwordOffer();
    if (!offer)
        return false;
    auto *later = offer->findChild<QPushButton *>(QStringLiteral("Command2"));
    if (!later)
        return false;
    QTest::mouseClick(later, Qt::LeftButton);
    return true;
}

} // namespace wardlyn::test
