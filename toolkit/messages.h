#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

namespace wardlyn::shell {

// Every message of the program goes through these two functions. Without a
// responder they show a real modal QMessageBox whose text is exactly `text`.
void tell(const QString &text);
// Yes/No question; true when the answer is Yes.
bool ask(const QString &text);
// A write the store refused: "The record could not be saved: <reason>". The
// reason is in plain words (the data layer's own).
void tellRefusedWrite(const QString &reason);

// A responder answers instead of a real box (tests). It receives the text and
// the buttons offered and returns the button pressed.
using Responder =
    std::function<QMessageBox::StandardButton(const QString &text, QMessageBox::StandardButtons)>;
void setResponder(Responder responder);

// A responder for tests: records every text and gives the queued answers in
// turn (Yes when the queue is empty for a question, Ok for a notice).
class ScriptedResponder
{
public:
    ScriptedResponder();
    ~ScriptedResponder();
    ScriptedResponder(const ScriptedResponder &) = delete;
    ScriptedResponder &operator=(const ScriptedResponder &) = delete;

    void answer(QMessageBox::StandardButton button) { m_answers << button; }
    void answerYes() { answer(QMessageBox::Yes); }
    void answerNo() { answer(QMessageBox::No); }

    const QStringList &texts() const { return m_texts; }
    QString last() const { return m_texts.isEmpty() ? QString() : m_texts.last(); }
    // Returns the texts seen so far and forgets them.
    QStringList take();
    void clear() { m_texts.clear(); }

private:
    QStringList m_texts;
    QList<QMessageBox::StandardButton> m_answers;
};

} // namespace wardlyn::shell
