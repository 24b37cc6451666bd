#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QStringList>

class QTimer;

namespace wardlyn::test {

// Answers the program's real modal message boxes as they appear, as an
// operator would: while one exists, no scripted responder is installed, so
// tell() and ask() open real QMessageBoxes and run their own event loops.
// A timer looks for the active modal box, records its text and presses the
// next queued button (Yes for a question and Ok for a notice when the queue
// is empty). Focus and activation then move exactly as they do for the
// operator, also the activation given back when a box closes.
class RealBoxes : public QObject
{
    Q_OBJECT
public:
    RealBoxes();
    ~RealBoxes() override;

    void answer(QMessageBox::StandardButton button) { m_answers << button; }
    void answerYes() { answer(QMessageBox::Yes); }
    void answerNo() { answer(QMessageBox::No); }

    const QStringList &texts() const { return m_texts; }
    // Returns the texts seen so far and forgets them.
    QStringList take();

private:
    void look();

    // How long a box may stay unmapped or without the keyboard before it is
    // answered anyway (a window manager that keeps the activation).
    static constexpr qint64 kSeenWithinMs = 1500;

    QTimer *m_timer;
    QElapsedTimer m_clock;
    QStringList m_texts;
    QList<QMessageBox::StandardButton> m_answers;
};

} // namespace wardlyn::test
