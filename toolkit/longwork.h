#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace wardlyn::shell {

// Long work done in slices between looks at the event loop, so the window
// stays responsive, with what it does, a progress bar and Cancel. The bar
// shows itself while work runs and hides when it ends. Its parts are named
// "workLabel", "progress" and "cancelButton".
class LongWork : public QWidget
{
    Q_OBJECT
public:
    // One small step of the work; false once nothing remains.
    using Step = std::function<bool()>;
    // How far the work has come, from 0 to 1.
    using Progress = std::function<double()>;

    explicit LongWork(QWidget *parent);

    // Starts the work: steps run in slices of about kSliceMs each until a
    // step returns false (finished()) or the operator cancels (cancelled()).
    // Work already running is dropped without a signal.
    void start(const QString &what, Step step, Progress progress);
    bool isRunning() const;
    // Ends the work without a signal.
    void stop();

    // Longest stretch of work between two looks at the event loop.
    static constexpr int kSliceMs = 15;

public Q_SLOTS:
    // Ends the work as Cancel does.
    void cancel();

Q_SIGNALS:
    // After each slice that leaves work to do.
    void advanced();
    void finished();
    void cancelled();

private:
    void onTick();

    Step m_step;
    Progress m_progress;
    QTimer *m_timer;
    QLabel *m_label;
    QProgressBar *m_bar;
    QPushButton *m_cancel;
};

} // namespace wardlyn::shell
