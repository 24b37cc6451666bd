#include "realboxes.h"

#include "toolkit/messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace wardlyn::test {

RealBoxes::RealBoxes() : m_timer(new QTimer(this))
{
    shell::setResponder({});
    m_timer->setInterval(5);
    connect(m_timer, &QTimer::timeout, this, &RealBoxes::look);
    m_timer->start();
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
    if (!box || !box->isVisible() || box->property("wardlynAnswered").toBool())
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
    QTimer::singleShot(0, box, [pressed] {
        if (pressed)
            QTest::mouseClick(pressed, Qt::LeftButton);
    });
}

} // namespace wardlyn::test
