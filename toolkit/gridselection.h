#pragma once

class QEvent;

namespace wardlyn::shell {

// The cells an operator selects in a grid whose view shows only a window of
// its rows, kept by record row so that they stay the same cells while the
// window moves: from an anchor (where the current cell went without Shift)
// to the current cell, or every cell.
class GridSelection
{
public:
    struct Rect
    {
        int top = -1, left = 0, bottom = -1, right = 0; // top -1: none
        bool isEmpty() const { return top < 0; }
        bool isOneCell() const { return top == bottom && left == right; }
    };

    // Whether the move of the current cell that an event of the view makes
    // extends the selection: with Shift, or a drag with the left button.
    static bool extends(const QEvent *event);

    // The current cell went to (row, column).
    void moveTo(int row, int column, bool extending);
    void selectAll() { m_all = true; }
    void clear();
    // Within a set of that size.
    Rect rect(int rows, int columns) const;

private:
    int m_anchorRow = -1;
    int m_anchorColumn = 0;
    int m_row = -1;
    int m_column = 0;
    bool m_all = false;
};

} // namespace wardlyn::shell
