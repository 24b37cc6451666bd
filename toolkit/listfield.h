#pragma once

#include <QListWidget>

namespace wardlyn::shell {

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
    // The texts of the items, in order.
    QStringList items() const;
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
