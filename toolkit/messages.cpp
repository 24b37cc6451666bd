#include "toolkit/messages.h"

#include "toolkit/look.h"
#include "toolkit/toplevel.h"

#include <QApplication>
#include <QPointer>

namespace wardlyn::shell {

namespace {

Responder &responder()
{
    static Responder r;
    return r;
}

QMessageBox::StandardButton show(const QString &text, QMessageBox::StandardButtons buttons)
{
    if (responder())
        return responder()(text, buttons);
    // With no window active (a box right after another, a slip just
    // closed) the operator still works in a window: the box belongs to it.
    QPointer<QWidget> previous = workingWindow();
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Wardlyn"), text, buttons, previous);
    box.setObjectName(QStringLiteral("WardlynMessage"));
    // The same look whichever window is active, the start-up screen or the
    // main window (which has none of its own).
    look::apply(&box);
    box.setWindowModality(Qt::ApplicationModal);
    const auto answer = QMessageBox::StandardButton(box.exec());
    // The activation goes back to the window the operator was working in,
    // also where no window manager gives it.
    giveActivationBack(previous);
    return answer;
}

} // namespace

void tell(const QString &text)
{
    show(text, QMessageBox::Ok);
}

bool ask(const QString &text)
{
    return show(text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void tellRefusedWrite(const QString &reason)
{
    tell(QStringLiteral("The record could not be saved: %1").arg(reason));
}

void setResponder(Responder r)
{
    responder() = std::move(r);
}

ScriptedResponder::ScriptedResponder()
{
    setResponder([this](const QString &text, QMessageBox::StandardButtons buttons) {
        m_texts << text;
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        return (buttons & QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    });
}

ScriptedResponder::~ScriptedResponder()
{
    setResponder({});
}

QStringList ScriptedResponder::take()
{
    QStringList t;
    t.swap(m_texts);
    return t;
}

} // namespace wardlyn::shell
