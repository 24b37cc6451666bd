#include "shell/toolkit/fields.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleFactory>
#include <QTextCursor>
#include <QWheelEvent>

#include <utility>

namespace wardlyn::shell {

namespace {

int refocusDepth = 0;

// The paste key (Ctrl+V, Shift+Insert) with nothing on the clipboard to
// paste: every field swallows it.
bool pasteOfNothing(const QKeyEvent *e)
{
    return e->matches(QKeySequence::Paste) &&
           !paste::hasText(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard));
}

// Shows every character of a password entry as "*", with no delay.
class AsteriskEcho : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

bool paste::hasText(const QMimeData *content)
{
    return content && content->hasText() && !content->text().isEmpty();
}

bool focus::counts(const QWidget *self, const QFocusEvent *event)
{
    if (refocusDepth > 0)
        return false;
    switch (event->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return false;
    default:
        break;
    }
    if (event->type() == QEvent::FocusOut) {
        // The focus went to a window of its own (a message box, a printout).
        const QWidget *now = QApplication::focusWidget();
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
            return false;
        if (now && now->window() != self->window())
            return false;
    }
    return true;
}

void focus::refocus(QWidget *w)
{
    if (!w)
        return;
    Quiet quiet;
    w->setFocus(Qt::OtherFocusReason);
}

focus::Quiet::Quiet()
{
    ++refocusDepth;
}

focus::Quiet::~Quiet()
{
    --refocusDepth;
}

TextField::TextField(QWidget *parent) : QLineEdit(parent) {}

void TextField::setPasswordEntry()
{
    // One style object serves every password entry; the application owns it.
    static QPointer<QStyle> echo;
    if (!echo) {
        echo = new AsteriskEcho(QStyleFactory::create(QApplication::style()->name()));
        echo->setParent(qApp);
    }
    setStyle(echo);
    setEchoMode(QLineEdit::Password);
}

void TextField::keyPressEvent(QKeyEvent *e)
{
    if (pasteOfNothing(e)) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TextField::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    if (focus::counts(this, e))
        Q_EMIT gotFocus();
}

void TextField::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    if (focus::counts(this, e))
        Q_EMIT lostFocus();
}

MemoField::MemoField(QWidget *parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void MemoField::focusInEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusInEvent(e);
    if (focus::counts(this, e))
        Q_EMIT gotFocus();
}

void MemoField::focusOutEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusOutEvent(e);
    if (focus::counts(this, e))
        Q_EMIT lostFocus();
}

void MemoField::keyPressEvent(QKeyEvent *e)
{
    if (pasteOfNothing(e)) {
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

bool MemoField::canInsertFromMimeData(const QMimeData *source) const
{
    return !isReadOnly() && paste::hasText(source);
}

void MemoField::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly() || !paste::hasText(source))
        return;
    QTextCursor cursor = textCursor();
    cursor.insertText(source->text());
    setTextCursor(cursor);
    ensureCursorVisible();
}

ComboField::ComboField(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setDuplicatesEnabled(true);
    connect(this, &QComboBox::currentTextChanged, this, [this] {
        if (!m_picking)
            m_chosen = -1;
        Q_EMIT changed();
    });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_chosen = -1; });
    connect(this, &QComboBox::activated, this, [this](int index) {
        m_picking = true;
        m_chosen = index;
        setEditText(itemText(index));
        m_picking = false;
        Q_EMIT clicked();
    });
}

void ComboField::setText(const QString &text)
{
    m_chosen = -1;
    if (isEditable())
        setEditText(text);
    else
        setCurrentText(text);
}

void ComboField::setLocked(bool locked)
{
    m_locked = locked;
    if (lineEdit())
        lineEdit()->setReadOnly(locked);
    // The look's locked rule for combo boxes goes by this property, which the
    // style reads only when it polishes the widget.
    setProperty("wardlynLocked", locked);
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void ComboField::focusInEvent(QFocusEvent *e)
{
    QComboBox::focusInEvent(e);
    if (focus::counts(this, e))
        Q_EMIT gotFocus();
}

void ComboField::focusOutEvent(QFocusEvent *e)
{
    // When the editing ends, Qt matches the typed text to an item, changes
    // it to that item's letter case and reports the item as activated. For
    // the screens only an item picked from the list counts as chosen, and a
    // typed text stays as typed: the line edit's end-of-editing is not
    // passed on.
    {
        const QSignalBlocker typedStaysTyped(lineEdit());
        QComboBox::focusOutEvent(e);
    }
    if (focus::counts(this, e))
        Q_EMIT lostFocus();
}

void ComboField::keyPressEvent(QKeyEvent *e)
{
    if (pasteOfNothing(e)) {
        e->accept();
        return;
    }
    // Locked: the arrow keys and the wheel must not change the text either.
    if (m_locked &&
        (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down || e->key() == Qt::Key_PageUp ||
         e->key() == Qt::Key_PageDown || e->key() == Qt::Key_Home || e->key() == Qt::Key_End)) {
        e->ignore();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Return ends the editing too; see focusOutEvent.
        const QSignalBlocker typedStaysTyped(lineEdit());
        QComboBox::keyPressEvent(e);
        return;
    }
    QComboBox::keyPressEvent(e);
}

void ComboField::wheelEvent(QWheelEvent *e)
{
    // The wheel steps through the items as the arrow keys do.
    if (m_locked) {
        e->ignore();
        return;
    }
    QComboBox::wheelEvent(e);
}

void ComboField::showPopup()
{
    if (!m_locked)
        QComboBox::showPopup();
}

ListField::ListField(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemClicked, this, [this] {
        // The press already made this choice.
        if (std::exchange(m_choseThisPress, false))
            return;
        if (chosenRow() >= 0)
            Q_EMIT clicked();
    });
}

QString ListField::text() const
{
    const int row = chosenRow();
    return row >= 0 ? item(row)->text() : QString();
}

void ListField::setItems(const QStringList &items)
{
    clear();
    addItems(items);
    setCurrentRow(-1);
}

int ListField::chosenRow() const
{
    const QModelIndexList chosen = selectionModel()->selectedIndexes();
    return chosen.isEmpty() ? -1 : chosen.first().row();
}

template <class Step> void ListField::operate(Step step)
{
    // Qt makes the row current before it selects it: the choice is told
    // once the whole step is done.
    const int before = chosenRow();
    step();
    const int after = chosenRow();
    if (after >= 0 && after != before) {
        m_choseThisPress = true;
        Q_EMIT clicked();
    }
}

QItemSelectionModel::SelectionFlags ListField::selectionCommand(const QModelIndex &index,
                                                                const QEvent *event) const
{
    // A row is chosen by picking another one, never taken back (Ctrl and
    // a click, Ctrl+Space, a click below the rows): the choice stays.
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::ClearAndSelect;
    return command;
}

void ListField::focusInEvent(QFocusEvent *e)
{
    QListWidget::focusInEvent(e);
    if (focus::counts(this, e))
        Q_EMIT gotFocus();
}

void ListField::focusOutEvent(QFocusEvent *e)
{
    QListWidget::focusOutEvent(e);
    if (focus::counts(this, e))
        Q_EMIT lostFocus();
}

void ListField::keyPressEvent(QKeyEvent *e)
{
    // Locked: the focus may pass on, the choice stays.
    if (m_locked && e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab) {
        e->ignore();
        return;
    }
    m_choseThisPress = false;
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && currentRow() >= 0 && chosenRow() != currentRow()) {
        // Enter chooses the row that stands current, as Space does.
        operate([&] { setCurrentRow(currentRow(), QItemSelectionModel::ClearAndSelect); });
        e->accept();
    } else {
        operate([&] { QListWidget::keyPressEvent(e); });
    }
    m_choseThisPress = false;
}

void ListField::mousePressEvent(QMouseEvent *e)
{
    if (m_locked) {
        setFocus(Qt::MouseFocusReason);
        e->accept();
        return;
    }
    m_choseThisPress = false;
    operate([&] { QListWidget::mousePressEvent(e); });
}

void ListField::mouseMoveEvent(QMouseEvent *e)
{
    if (m_locked) {
        e->accept();
        return;
    }
    // Dragging over the rows with the button held chooses too.
    operate([&] { QListWidget::mouseMoveEvent(e); });
}

void ListField::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (m_locked) {
        e->accept();
        return;
    }
    QListWidget::mouseDoubleClickEvent(e);
}

} // namespace wardlyn::shell
