/*
 * A zero-interval timer drives the work: each timeout runs steps for one slice, refreshes the bar
 * and returns to the event loop. The timer's active state is the only record of whether work is
 * running, so stopping it ends the work. Nothing ticks before start(), which supplies the two
 * functions that onTick() calls.
 */
#include "toolkit/longwork.h"

#include "toolkit/controls.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

namespace wardlyn::shell {

namespace {
constexpr int kBarSteps = 1000;
}

LongWork::LongWork(QWidget *parent) : QWidget(parent)
{
    m_timer = new QTimer(this);
    m_timer->setInterval(0);
    m_label = named(new QLabel(this), QStringLiteral("workLabel"));
    m_bar = named(new QProgressBar(this), QStringLiteral("progress"));
    m_bar->setRange(0, kBarSteps);
    m_cancel = button(QStringLiteral("Cancel"), QStringLiteral("cancelButton"), this);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    layout->addWidget(m_bar, 1);
    layout->addWidget(m_cancel);

    connect(m_timer, &QTimer::timeout, this, &LongWork::onTick);
    connect(m_cancel, &QPushButton::clicked, this, &LongWork::cancel);
    hide();
}

void LongWork::start(const QString &what, Step step, Progress progress)
{
    m_step = std::move(step);
    // Called just below, before the first step has run, so it must already give a value.
    m_progress = std::move(progress);
    m_label->setText(what);
    m_bar->setValue(int(m_progress() * kBarSteps));
    m_timer->start();
    show();
}

bool LongWork::isRunning() const
{
    return m_timer->isActive();
}

void LongWork::stop()
{
    m_timer->stop();
    hide();
}

void LongWork::cancel()
{
    if (!isRunning())
        return;
    stop();
    Q_EMIT cancelled();
}

void LongWork::onTick()
{
    QElapsedTimer slice;
    slice.start();
    bool more;
    // At least one step runs per tick; a step is not interrupted, so a long one stretches the
    // slice.
    do
        more = m_step();
    while (more && slice.elapsed() < kSliceMs);
    m_bar->setValue(int(m_progress() * kBarSteps));
    if (more) {
        Q_EMIT advanced();
        return;
    }
    // Stopped before the signal, so a slot on finished() can start new work.
    stop();
    Q_EMIT finished();
}

} // namespace wardlyn::shell
