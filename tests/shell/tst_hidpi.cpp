// The program's pictures on a screen that shows two device pixels to one
// (a high-density display, here QT_SCALE_FACTOR=2): drawn at the screen's
// own pixels, not enlarged from half as many.
#include "shell/pictures.h"
#include "shell/record.h"
#include "shell/session.h"
#include "shell/splash.h"
#include "shell/startup.h"
#include "toolkit/controls.h"

#include "../support/guitest.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QTest>

using namespace wardlyn;

namespace {

// The picture enlarged from one drawn at half the pixels, as a screen shows
// a picture made without regard to its ratio.
QImage enlarged(const QPixmap &sharp, const QPixmap &plain)
{
    return plain.toImage().scaled(sharp.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

class HiDpiTest : public test::GuiTest
{
    Q_OBJECT
private Q_SLOTS:
    void init() { startProgram(); }
    void cleanup() { stopProgram(); }

    void theScreenShowsTwoPixelsToOne() { QCOMPARE(record()->devicePixelRatioF(), 2.0); }

    void emblemOfTheStartUpScreenIsSharp()
    {
        // The start-up screen of the next start, before the password.
        triggerAction(QStringLiteral("mnuExit"));
        QVERIFY(start({QStringLiteral("wardlyn"), QStringLiteral("--database"), databasePath(),
                       QStringLiteral("--settings"), settingsPath()}));
        shell::frmSplash *splash = shell::Session::current()->splash();
        QVERIFY(splash);
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        const QPixmap shown = shell::control<QLabel>(splash, QStringLiteral("Image1"))->pixmap();
        QCOMPARE(shown.devicePixelRatio(), 2.0);
        QCOMPARE(shown.deviceIndependentSize(), QSizeF(120, 120));
        QCOMPARE(shown.size(), QSize(240, 240));
        // Its detail is drawn at every device pixel, so it differs from the
        // same picture enlarged.
        const QImage image = shown.toImage();
        QVERIFY(image != enlarged(shown, shell::emblemPicture(QSize(120, 120))));
        QCOMPARE(image, shell::emblemPicture(QSize(120, 120), 2.0).toImage());
    }

    void backgroundOfTheMainWindowIsSharp()
    {
        QWidget *viewport = record()->area()->viewport();
        QVERIFY(QTest::qWaitForWindowExposed(record()));
        const QSize size = viewport->size();
        QVERIFY(!size.isEmpty());
        const QPixmap background = record()->area()->background().texture();
        QCOMPARE(background.devicePixelRatio(), 2.0);
        QCOMPARE(background.size(), size * 2);
        // What the area shows, read at the screen's pixels, is the picture
        // drawn at them: neither enlarged nor tiled from a larger one.
        const QImage shown = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), size * 2);
        const QImage drawn =
            shell::backgroundPicture(size, 2.0).toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown, drawn);
    }
};

int main(int argc, char *argv[])
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    HiDpiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidpi.moc"
