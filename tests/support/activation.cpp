/*
 * Tells a test whether the operator's keys would really reach a window, asking Qt and, on xcb, the
 * X server too. The reason for a miss travels back through a QString into the test's failure
 * message. The last function retries each check, lets time pass, checks again and only then sends
 * a Tab.
 */
#include "activation.h"

#include "toolkit/fields.h"

#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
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
    // False also when xdotool could not be started, so a missing tool gives its own reason.
    if (!xdotool.waitForFinished(5000) || xdotool.exitStatus() != QProcess::NormalExit) {
        *why = QStringLiteral("xdotool did not run: %1").arg(xdotool.errorString());
        return false;
    }
    const QString out = QString::fromLocal8Bit(xdotool.readAllStandardOutput()).trimmed();
    const QString expected = QString::number(window->winId());
    if (out == expected)
        return true;
    *why = QStringLiteral("the X focus is on window %1 (%2), not on %3")
               .arg(out.isEmpty() ? QStringLiteral("none") : out,
                    QString::fromLocal8Bit(xdotool.readAllStandardError()).trimmed(), expected);
    return false;
}

void expectBackOn(QWidget *window, shell::TextField *field, shell::TextField *next)
{
    QTRY_VERIFY(window->isActiveWindow());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
    QString why;
    QTRY_VERIFY2(hasX11InputFocus(window, &why), qPrintable(why));
    QTest::qWait(300);
    QTRY_VERIFY(window->isActiveWindow());
    // Made after the wait, so the spies count only what the Tab causes.
    QSignalSpy lost(field, &shell::TextField::lostFocus);
    QSignalSpy got(next, &shell::TextField::gotFocus);
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(next));
    QCOMPARE(lost.size(), 1);
    QCOMPARE(got.size(), 1);
}

} // namespace wardlyn::test
