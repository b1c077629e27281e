#pragma once

#include <string>

class TMainForm;
enum class TTableId;
enum class TKey;

// The commands of the table of measurements and of the comparison stars:
// rows inserted, deleted, cleared, sorted and recalculated, the cells edited,
// and the table read from or written to a file. Each command that changes
// the document is one step of the history.
class TTableCommands {
public:
  explicit TTableCommands(TMainForm &form) : Form(form) {}
  TTableCommands(const TTableCommands &) = delete;
  TTableCommands &operator=(const TTableCommands &) = delete;

  void InsertRow();
  void DeleteRow();
  // After a question whose default answer is "Ne".
  void ClearWholeTable();
  void SortByTime();
  // The observer asked for the values anew: a change even when they came
  // out the same.
  void Recalculate();

  // Whether a cell of Grid may be selected (always; it also sets the
  // editing switch through the protocol).
  bool GridSelectCell(int col, int row);
  // A committed edit of a Grid cell: the text is stored, then the row is
  // processed. Called once per committed edit, never per keystroke.
  void GridSetEditText(int col, int row, const std::string &text);
  void GridEnter();
  void GridKeyDown(TTableId table, TKey key);
  // The Down key on the last row of Grid (an open edit already committed):
  // a row that holds anything gets an empty row below, as after Enter, and
  // the cursor goes down into it.
  void GridDownOnLastRow();
  bool CompsSelectCell(int col, int row);
  void CompsSetEditText(int col, int row, const std::string &text);

  void Import();
  void Export();
  // What the import command does with the chosen file: the table is read
  // from it, sorted by time and recalculated, the protocol is modified and
  // an information box tells what was read and what was left out. A file
  // without a measurement raises and changes nothing. Does nothing without a
  // protocol.
  void ImportObservations(const std::string &fileName);

  // The last key of the table was Enter: the committed edit moves on.
  bool EnterPressed = false;

private:
  TMainForm &Form;
};
