#include "realboxes.h"

#include "toolkit/messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace wardlyn::test {

RealBoxes::RealBoxes() : m_timer(new QTimer(this))
{
    shell::setResponder({});
    m_timer->setInterval(5);
    connect(m_timer, &QTimer::timeout, this, &RealBoxes::look);
    m_timer->start();
    m_clock.start();
}

RealBoxes::~RealBoxes() = default;

QStringList RealBoxes::take()
{
    QStringList t;
    t.swap(m_texts);
    return t;
}

void RealBoxes::look()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    if (box->property("wardlynAnswered").toBool()) {
        // A click that reached the box before its window was shown (a
        // window manager maps it a moment later) is lost: the button is
        // pressed again, so a test never waits on an open box.
        const QVariant pressed = box->property("wardlynPressed");
        if (pressed.isValid() && m_clock.elapsed() - pressed.toLongLong() > 300) {
            if (auto *again = qobject_cast<QAbstractButton *>(
                    box->property("wardlynButton").value<QObject *>()))
                again->click();
        }
        return;
    }
    // The operator answers a box he sees: it is on the screen and has the
    // keyboard. A box answered before its window is mapped never takes the
    // activation, and the window system then has no focus change to report
    // when the activation goes back to the window below.
    const QVariant seen = box->property("wardlynSeen");
    if (!seen.isValid())
        box->setProperty("wardlynSeen", m_clock.elapsed());
    const bool shown = box->windowHandle() && box->windowHandle()->isExposed();
    if (!(shown && box->isActiveWindow()) &&
        m_clock.elapsed() - box->property("wardlynSeen").toLongLong() < kSeenWithinMs)
        return;
    box->setProperty("wardlynAnswered", true);
    m_texts << box->text();
    QMessageBox::StandardButton wanted =
        (box->standardButtons() & QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    if (!m_answers.isEmpty())
        wanted = m_answers.takeFirst();
    QAbstractButton *button = box->button(wanted);
    if (!button) {
        qWarning("RealBoxes: the box \"%s\" has no such button", qPrintable(box->text()));
        button = box->buttons().value(0);
    }
    // Pressed as the operator presses it: the box closes from its own event
    // loop, after the click that ends it.
    QPointer<QAbstractButton> pressed(button);
    box->setProperty("wardlynButton", QVariant::fromValue<QObject *>(button));
    QTimer::singleShot(0, box, [this, pressed, box] {
        if (!pressed)
            return;
        box->setProperty("wardlynPressed", m_clock.elapsed());
        QTest::mouseClick(pressed, Qt::LeftButton);
    });
}

} // namespace wardlyn::test
