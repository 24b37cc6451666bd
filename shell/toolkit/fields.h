#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

class QFocusEvent;
class QMimeData;

namespace wardlyn::shell {

namespace focus {
// Whether a focus event is a got/lost focus for the screens: moves inside the
// program's windows count; a message box, popup or other top-level window
// taking the activation does not, nor does the move made by refocus().
bool counts(const QWidget *self, const QFocusEvent *event);
// Sends the focus to w from inside a lost-focus handler. The field that had
// just received the focus loses it again without running its own check, so
// two fields' checks never chase each other.
void refocus(QWidget *w);
// While one exists, focus moves fire no got/lost focus (screens being
// hidden or closed move the focus without the operator).
class Quiet
{
public:
    Quiet();
    ~Quiet();
    Quiet(const Quiet &) = delete;
    Quiet &operator=(const Quiet &) = delete;
};
} // namespace focus

namespace paste {
// Whether a clipboard or drop content holds text to insert. A missing or
// empty content is not pasted into any field: Qt's text boxes of several
// lines crash on one.
bool hasText(const QMimeData *content);
} // namespace paste

// The fields of the screens. Each has got/lost-focus signals and a locked
// state (the `locked` property: shows its text and takes the focus, but
// neither typing, the arrow keys nor the mouse wheel change it).

// A one-line text box.
class TextField : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(bool locked READ isLocked WRITE setLocked)
public:
    explicit TextField(QWidget *parent = nullptr);
    void setLocked(bool locked) { setReadOnly(locked); }
    bool isLocked() const { return isReadOnly(); }
    // A password entry: every typed character shows as "*", at once.
    void setPasswordEntry();

Q_SIGNALS:
    void gotFocus();
    void lostFocus();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
};

// A text box of several lines.
class MemoField : public QPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(bool locked READ isLocked WRITE setLocked)
public:
    explicit MemoField(QWidget *parent = nullptr);
    QString text() const { return toPlainText(); }
    void setText(const QString &text) { setPlainText(text); }
    void setLocked(bool locked) { setReadOnly(locked); }
    bool isLocked() const { return isReadOnly(); }

Q_SIGNALS:
    void gotFocus();
    void lostFocus();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    // Paste, drop and the X11 selection insert plain text only, and nothing
    // when there is no text.
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
};

// A combo box whose text can be typed (unless locked). changed() fires on
// every change of its text, also one made by the program; clicked() when an
// item is picked from the list.
class ComboField : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(bool locked READ isLocked WRITE setLocked)
public:
    explicit ComboField(QWidget *parent = nullptr);
    QString text() const { return currentText(); }
    void setText(const QString &text);
    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }
    // Index of the item last picked from the list, -1 when the text was
    // typed or set since.
    int chosenIndex() const { return m_chosen; }
    QString chosenText() const { return m_chosen >= 0 ? itemText(m_chosen) : QString(); }

Q_SIGNALS:
    void gotFocus();
    void lostFocus();
    void changed();
    void clicked();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void showPopup() override;

private:
    bool m_locked = false;
    bool m_picking = false;
    int m_chosen = -1;
};

// A list box of texts. clicked() fires once for each choice the operator
// makes, whether by mouse (a press that changes the row and the click that
// follows it count once; a click on the row already chosen counts too) or
// by the keyboard; never for a row the program sets. When it fires, the
// picked row is chosen (selected and current). text() is the text of the
// chosen item, empty when nothing is chosen (a row made current by the
// focus alone is not chosen). A chosen row stays chosen until another is.
class ListField : public QListWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text USER true)
    Q_PROPERTY(bool locked READ isLocked WRITE setLocked)
public:
    explicit ListField(QWidget *parent = nullptr);
    QString text() const;
    // Replaces the items; nothing is chosen afterwards.
    void setItems(const QStringList &items);
    void setLocked(bool locked) { m_locked = locked; }
    bool isLocked() const { return m_locked; }

Q_SIGNALS:
    void gotFocus();
    void lostFocus();
    void clicked();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;

private:
    int chosenRow() const;
    // Runs one of the operator's steps (a key, a press, a drag) and tells
    // a choice it made.
    template <class Step> void operate(Step step);

    bool m_locked = false;
    // The current press chose a row: the click that ends it is no choice of
    // its own.
    bool m_choseThisPress = false;
};

} // namespace wardlyn::shell
