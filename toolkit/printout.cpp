#include "toolkit/printout.h"
#include "toolkit/form.h"

#include "toolkit/controls.h"
#include "toolkit/keyfilters.h"
#include "toolkit/look.h"
#include "toolkit/textfit.h"
#include "toolkit/toplevel.h"
#include "toolkit/twips.h"
#include "toolkit/windowprint.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace wardlyn::shell {

namespace {

// Where the hospital's name and town are kept until they come from the
// installation's settings.
const char *const kHospitalName = "Corvanne Hospital";
const char *const kHospitalTown = "Tarrowby 100001";

// The header above the frame, and the frame, in twips of the window.
constexpr int kMargin = 120;
constexpr QRect kNameTwips{0, 60, 0, 360};  // width: the window's
constexpr QRect kTownTwips{0, 420, 0, 270}; // width: the window's
constexpr int kFrameTop = 750;
// Inside the frame: the title and its asterisks.
constexpr QRect kTitleTwips{0, 60, 0, 375};
constexpr QRect kAsterisksTwips{0, 435, 0, 240};

QHash<const QMetaObject *, QPointer<Printout>> &registry()
{
    static QHash<const QMetaObject *, QPointer<Printout>> printouts;
    return printouts;
}

QRect across(const QRect &twips, int width)
{
    return QRect(twips.x(), twips.y(), width, twips.height());
}

// A read-only text box of several lines that shows whole lines only: the
// part of the last line that does not fit stays hidden instead of showing
// the top half of its letters.
class MemoBox : public QPlainTextEdit
{
public:
    explicit MemoBox(QWidget *parent) : QPlainTextEdit(parent)
    {
        setReadOnly(true);
        setFrameShape(QFrame::NoFrame);
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        document()->setDocumentMargin(2);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        const int line = qMax(1, fontMetrics().lineSpacing());
        const int inner = height() - 2 * int(document()->documentMargin());
        setViewportMargins(0, 0, 0, inner > line ? inner % line : 0);
        QPlainTextEdit::resizeEvent(event);
    }
};

} // namespace

Printout::Printout(const PrintoutLayout &layout) : QWidget(nullptr), m_layout(layout)
{
    setObjectName(QString::fromLatin1(layout.name));
    // A window of its own without title bar: no caption, no control box;
    // of the dialog kind, so that it can be kept above its owner.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    shell::look::apply(this);
    setStyleSheet(styleSheet() +
                  QStringLiteral("QLabel[wardlynPlain=\"true\"] { font-weight: normal; }"
                                 "QLineEdit, QPlainTextEdit, QLineEdit:read-only, "
                                 "QPlainTextEdit:read-only { background: white; border: none; "
                                 "font-size: 8.25pt; }"
                                 "QListWidget { background: white; font-size: 8.25pt; }"));
    setFixedSize(shell::twipsToPixelsX(layout.widthTwips, this),
                 shell::twipsToPixelsY(layout.heightTwips, this));
    buildHeader();
    buildFrame();
    watchChildren();
}

Printout::~Printout()
{
    if (m_kind && registry().value(m_kind) == this)
        registry().remove(m_kind);
}

QString Printout::hospitalName()
{
    return QString::fromLatin1(kHospitalName);
}

QString Printout::hospitalTown()
{
    return QString::fromLatin1(kHospitalTown);
}

QString Printout::title() const
{
    return QString::fromLatin1(m_layout.title);
}

void Printout::buildHeader()
{
    auto *name = shell::look::title(hospitalName(), this);
    name->setObjectName(QStringLiteral("HospitalName"));
    shell::placeTwips(name, across(kNameTwips, m_layout.widthTwips));
    auto *town = shell::named(new QLabel(hospitalTown(), this), QStringLiteral("HospitalTown"));
    town->setProperty("wardlynPlain", true);
    town->setAlignment(Qt::AlignCenter);
    shell::placeTwips(town, across(kTownTwips, m_layout.widthTwips));
}

void Printout::buildFrame()
{
    QFrame *frame = shell::look::frame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    const int frameWidth = m_layout.widthTwips - 2 * kMargin;
    shell::placeTwips(
        frame, QRect(kMargin, kFrameTop, frameWidth, m_layout.heightTwips - kFrameTop - kMargin));
    int labels = 0;
    auto *title = shell::look::title(this->title(), frame);
    title->setObjectName(QStringLiteral("Label%1").arg(++labels));
    shell::placeTwips(title, across(kTitleTwips, frameWidth));
    auto *stars = shell::look::asterisks(frame);
    stars->setObjectName(QStringLiteral("Label%1").arg(++labels));
    shell::placeTwips(stars, across(kAsterisksTwips, frameWidth));
    // As many asterisks as the frame holds, up to the screens' row.
    const int star = qMax(1, stars->fontMetrics().horizontalAdvance(QLatin1Char('*')));
    const int fits = (stars->width() - 2 * star) / star;
    if (fits < stars->text().size())
        stars->setText(QString(qMax(1, fits), QLatin1Char('*')));

    for (const PrintoutField &f : m_layout.fields) {
        QWidget *field = buildField(f, frame);
        m_fields.insert(field->objectName(), field);
        if (*f.label == '\0')
            continue;
        auto *label = new QLabel(QString::fromLatin1(f.label), frame);
        label->setObjectName(QStringLiteral("Label%1").arg(++labels));
        label->setBuddy(field);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        shell::placeTwips(label, f.labelTwips);
    }
    // The lists of a bill are its columns.
    shell::keepInStep(frame->findChildren<QListWidget *>());
}

QWidget *Printout::buildField(const PrintoutField &f, QWidget *parent)
{
    QWidget *field = nullptr;
    if (f.kind == PrintoutField::List) {
        auto *list = new QListWidget(parent);
        list->setSelectionMode(QAbstractItemView::NoSelection);
        // A column of the bill: long entries end in an ellipsis rather than
        // scroll, so every list keeps the same lines in view.
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setTextElideMode(Qt::ElideRight);
        field = list;
    } else if (f.lines > 1) {
        field = new MemoBox(parent);
        field->setProperty("wardlynLines", f.lines);
    } else {
        auto *line = new QLineEdit(parent);
        line->setReadOnly(true);
        line->setFrame(false);
        line->setAlignment(f.alignment | Qt::AlignVCenter);
        field = line;
    }
    field->setObjectName(QString::fromLatin1(f.control));
    field->setAccessibleName(spokenLabel(QString::fromLatin1(f.spoken ? f.spoken : f.label)));
    shell::placeTwips(field, f.fieldTwips);
    return field;
}

// Every key reaches the window before its fields, and the fields keep no
// right-click menu of their own.
void Printout::watchChildren()
{
    shell::previewKeys(this, closesOn, [this] { dismiss(); });
    for (QWidget *child : findChildren<QWidget *>()) {
        if (child->contextMenuPolicy() == Qt::DefaultContextMenu)
            child->setContextMenuPolicy(Qt::NoContextMenu);
    }
}

void Printout::setText(const QString &control, const QString &text)
{
    QWidget *field = m_fields.value(control);
    if (auto *line = qobject_cast<QLineEdit *>(field)) {
        line->setText(text);
        // A long name is set smaller rather than cut at the box's edge, and
        // where even the smallest type is too large it ends with "…".
        shell::look::fitText(line);
        line->ensurePolished();
        const QString shown = shell::fitLine(text, line->font(), line->contentsRect().width() - 4);
        if (shown != text)
            line->setText(shown);
        line->setToolTip(shown != text ? text : QString());
        line->setCursorPosition(0);
    } else if (auto *box = qobject_cast<QPlainTextEdit *>(field)) {
        // Wrapped into the lines the box has; the last one ends with "…"
        // where the text needs more.
        box->ensurePolished();
        const int lines = std::max(1, box->property("wardlynLines").toInt());
        const double width = box->viewport()->width() - 2 * box->document()->documentMargin() - 2;
        const QString shown =
            shell::fitLines(text, box->font(), width, lines).join(QLatin1Char('\n'));
        const bool cut = shown.size() < text.size() && shown.endsWith(QChar(0x2026));
        box->setPlainText(cut ? shown : text);
        box->setToolTip(cut ? text : QString());
    } else {
        qWarning("Printout %s has no text box %s", m_layout.name, qPrintable(control));
        return;
    }
    m_values.insert(control, text);
}

QString Printout::text(const QString &control) const
{
    QWidget *field = m_fields.value(control);
    if (!qobject_cast<QLineEdit *>(field) && !qobject_cast<QPlainTextEdit *>(field))
        return {};
    return m_values.value(control);
}

void Printout::setList(const QString &control, const QStringList &entries)
{
    auto *list = qobject_cast<QListWidget *>(m_fields.value(control));
    if (!list) {
        qWarning("Printout %s has no list %s", m_layout.name, qPrintable(control));
        return;
    }
    list->clear();
    list->addItems(entries);
}

QStringList Printout::list(const QString &control) const
{
    QStringList entries;
    if (auto *list = qobject_cast<QListWidget *>(m_fields.value(control))) {
        for (int i = 0; i < list->count(); ++i)
            entries << list->item(i)->text();
    }
    return entries;
}

Printout *Printout::find(const QMetaObject *kind)
{
    Printout *p = registry().value(kind);
    return p && !p->m_closing ? p : nullptr;
}

void Printout::adopt(const QMetaObject *kind, Printout *printout)
{
    printout->m_kind = kind;
    registry().insert(kind, printout);
}

void Printout::closeAll()
{
    const auto printouts = registry().values();
    registry().clear();
    for (const QPointer<Printout> &p : printouts)
        delete p.data();
}

void Printout::reveal()
{
    if (!isVisible()) {
        QWidget *over = shell::workingWindow();
        m_openedOver = over != this ? over : nullptr;
        shell::keepAboveOwner(this);
        QWindow *owner = windowHandle()->transientParent();
        QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        if (screen)
            move(screen->availableGeometry().center() - rect().center());
    }
    show();
    raise();
    activateWindow();
}

// A key that produces a character closes the printout: letters, digits,
// punctuation, Space, Enter, Escape, Backspace and control characters.
// Tab moves between the fields and Delete, like the arrows, function keys
// and Shift, produces no character.
bool Printout::closesOn(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return false;
    default:
        return !event->text().isEmpty();
    }
}

void Printout::dismiss()
{
    if (m_closing)
        return;
    m_closing = true;
    if (m_kind && registry().value(m_kind) == this)
        registry().remove(m_kind);
    hide();
    Q_EMIT closed();
    // Without a window manager nobody else gives the activation back, and
    // the fields would stop seeing their focus moves.
    shell::giveActivationBack(m_openedOver);
    deleteLater();
}

// A window manager may still offer to close a window without title bar
// (Alt+F4): that closes the printout as a key does.
void Printout::closeEvent(QCloseEvent *event)
{
    dismiss();
    event->accept();
}

void Printout::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // The fixed border of the window.
    QPainter painter(this);
    painter.setPen(QColor(120, 80, 80));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

QMenu *Printout::contextMenu()
{
    return shell::printMenu(this, title(), [this] {
        return m_layout.patientId ? text(QString::fromLatin1(m_layout.patientId)) : QString();
    });
}

void Printout::contextMenuEvent(QContextMenuEvent *event)
{
    contextMenu()->popup(event->globalPos());
    event->accept();
}

bool Printout::savePdf(const QString &path)
{
    return shell::saveWindowPdf(this, path, title());
}

bool Printout::print(QPrinter &printer)
{
    return shell::printWindow(this, printer);
}

} // namespace wardlyn::shell
