#pragma once
// A virtual grid that draws nothing itself: it holds a row count, column widths and a selected
// row, and asks OnDrawCell for every cell it shows. Row 0 (with FixedRows 1) is a header that
// stays at the top; selection is by whole rows; the user can drag column borders in the header;
// scrolling follows the thumb while it is dragged; there are no grid lines. Filling, scrolling and
// painting cost work for the visible cells only, whatever the row count.
#include <functional>
#include <string>
#include <vector>

#include "gui/uCustomControl.h"
#include "gui/uItemsAccessible.h"

namespace hx::gui {

enum TGridDrawFlag : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;

// Accessibility clients hear the grid as a table whose children are its data rows, each read as
// its cells after their headings; the selected row is the selection and the focus.
class TDrawGrid : public TCustomControl, private TAccessibleItems {
public:
  explicit TDrawGrid(TWinControl* parent);

  int RowCount() const { return FRowCount; }
  void SetRowCount(int count);
  int ColCount() const { return static_cast<int>(FColWidths.size()); }
  void SetColCount(int count);
  int FixedRows() const { return FFixedRows; }
  void SetFixedRows(int count);
  int ColWidth(int col) const { return FColWidths.at(static_cast<std::size_t>(col)); }
  void SetColWidth(int col, int width);
  int DefaultColWidth() const { return FDefaultColWidth; }
  int DefaultRowHeight() const { return FRowHeight; }
  void SetDefaultRowHeight(int height);
  // The height of the fixed rows at the top.
  int HeaderRowHeight() const { return FHeaderHeight; }
  void SetHeaderRowHeight(int height);
  // The grid draws no lines between cells.
  int GridLineWidth() const { return 0; }
  TColor FixedColor() const { return FFixedColor; }
  void SetFixedColor(TColor color);

  // The selected row (0 only while there are no data rows); setting it scrolls it into view.
  int Row() const { return FRow; }
  void SetRow(int row);
  // The first data row shown below the fixed rows.
  int TopRow() const { return FTopRow; }
  void SetTopRow(int row);
  // Data rows that fit completely.
  int VisibleRowCount() const;

  // The cell under a point of the client area; false outside the cells.
  bool MouseToCell(int x, int y, int& col, int& row) const;
  RECT CellRect(int col, int row) const;

  std::function<void(TCanvas& canvas, int col, int row, const RECT& rect, TGridDrawState state)> OnDrawCell;
  // The user moved the selection (keyboard or mouse) to another row.
  std::function<void(int col, int row)> OnSelectCell;
  // What a cell says (the fixed rows' cells are the column headings), for accessibility clients,
  // which hear the grid as a table of rows; without it a row is read as nothing.
  std::function<std::string(int col, int row)> OnCellText;

  // What accessibility clients call the grid, and how they read a data row: each cell that says
  // something, after its column's heading ("Item: C:\x, Type: File").
  const std::string& AccessibleName() const { return FAccessibleName; }
  void SetAccessibleName(std::string_view name) { FAccessibleName = name; }
  std::string AccessibleRowText(int row) const;

  void KeyDown(TKeyEvent& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void ChangeScale(int multiplier, int divisor) override;

protected:
  void Paint(TCanvas& canvas) override;
  LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
  int DataRows() const { return FRowCount > FFixedRows ? FRowCount - FFixedRows : 0; }
  int HeaderHeight() const { return FFixedRows * FHeaderHeight; }
  int TotalWidth() const;
  int MaxTopRow() const;
  int MaxLeftOffset() const;
  int ColumnLeft(int col) const;
  // The column whose right border lies under x in the header, or -1.
  int SizingColumnAt(int x, int y) const;
  void UpdateScrollBars();
  void ScrollVertical(WORD code);
  void ScrollHorizontal(WORD code);
  void ScrollRows(int delta);
  void SelectByUser(int row);
  void InvalidateRow(int row);
  // Clients that have asked about the grid follow its selected row as the focus.
  void NotifyRow();
  // What accessibility clients are told; item n is grid row FixedRows + n.
  long AccessibleRole() const override { return ROLE_SYSTEM_TABLE; }
  long AccessibleItemRole() const override { return ROLE_SYSTEM_ROW; }
  std::string AccessibleText() const override { return FAccessibleName; }
  long AccessibleStateBits() const override { return STATE_SYSTEM_READONLY; }
  int AccessibleItemCount() const override { return DataRows(); }
  std::string AccessibleItemText(int item) const override { return AccessibleRowText(FFixedRows + item); }
  int AccessibleSelectedItem() const override { return FRow >= FFixedRows ? FRow - FFixedRows : -1; }
  int AccessibleFocusItem() const override { return AccessibleSelectedItem(); }
  bool AccessibleItemOnScreen(int item, RECT& screen) const override;
  int AccessibleItemAt(POINT screen) const override;

  int FRowCount = 5;
  int FFixedRows = 1;
  std::vector<int> FColWidths;
  int FDefaultColWidth = 64;
  int FRowHeight = 24;
  int FHeaderHeight = 24;
  TColor FFixedColor;
  int FRow = 1;
  int FTopRow = 1;
  int FLeftOffset = 0;
  int FSizingCol = -1;
  int FSizingStartX = 0;
  int FSizingStartWidth = 0;
  bool FSelecting = false;
  bool FUpdatingScrollBars = false;
  int FWheelRemainder = 0;
  std::string FAccessibleName;
  TAccessibleSlot<TItemsAccessible> FAccessible;
};

}  // namespace hx::gui
