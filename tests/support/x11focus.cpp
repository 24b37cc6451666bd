/*
 * Compares the X server's own idea of the keyboard focus, asked through xdotool, with a widget's
 * window id, since Qt's view of the active window can differ from it.
 */
#include "x11focus.h"

#include <QGuiApplication>
#include <QProcess>
#include <QWidget>

namespace wardlyn::test {

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool hasX11InputFocus(const QWidget *window, QString *why)
{
    if (!onX11())
        return true;
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    // waitForFinished is also false when the program cannot be started, not only after five
    // seconds.
    if (!xdotool.waitForFinished(5000) || xdotool.exitStatus() != QProcess::NormalExit) {
        *why = QStringLiteral("xdotool did not run: %1").arg(xdotool.errorString());
        return false;
    }
    const QString out = QString::fromLocal8Bit(xdotool.readAllStandardOutput()).trimmed();
    // xdotool prints the id in decimal, as QString::number does, so the texts compare directly.
    const QString expected = QString::number(window->winId());
    if (out == expected)
        return true;
    *why = QStringLiteral("the X focus is on window %1 (%2), not on %3")
               .arg(out.isEmpty() ? QStringLiteral("none") : out,
                    QString::fromLocal8Bit(xdotool.readAllStandardError()).trimmed(), expected);
    return false;
}

} // namespace wardlyn::test
