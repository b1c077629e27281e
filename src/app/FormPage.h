#pragma once

#include <QWidget>

#include <functional>
#include <vector>

class MainWindow;
class QAction;
class QComboBox;
class QKeySequence;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class TComboBox;
class TEdit;
class TGridView;
class TMainForm;
enum class TTableId;

// One page of the main window, built in code. A page binds each of its
// widgets to a field of the form once; Sync sets every widget from its field
// where they differ. Events go to the form through the window's Command
// (buttons, keys) or Call (typing, the mouse), which refresh the whole
// window afterwards.
class TFormPage : public QWidget {
  Q_OBJECT

public:
  TFormPage(MainWindow &window, TMainForm &form);
  ~TFormPage() override;

  // Shows the form's state in the page's widgets.
  virtual void Sync();

protected:
  // A line edit bound to a field: typing goes to the field at once.
  QLineEdit *AddEdit(TEdit &edit, const char *name);
  // An editable combo box bound to a field with a history.
  QComboBox *AddCombo(TComboBox &combo, const char *name);
  QLabel *AddLabel(const QString &caption, QWidget *buddy, const char *name);
  QPushButton *AddButton(const QString &caption, const QString &hint, const char *name,
                         const std::function<void()> &command);
  // The widget is shown while the flag is set.
  void ShowVisible(const bool &visible, QWidget *widget);
  // The page's tool bar, opening with "Zpět" and "Znovu".
  QToolBar *AddToolBar(const char *name);
  // A tool of the page's tool bar with its key and the key in its hint.
  void PageTool(QToolBar *bar, QAction *action, const QString &hint, const QKeySequence &keys);
  // Binds a table view to its core table: selection, committed edits and
  // keys go to the form, and the window is refreshed once the view's own
  // event is over.
  void BindTable(TGridView *view, TTableId table);
  // A bold heading of a group of fields.
  static QLabel *Heading(const QString &text, QWidget *parent);

  MainWindow &Window;
  TMainForm &Form;

private:
  struct TEditBinding {
    TEdit *Core;
    QLineEdit *Widget;
  };
  struct TComboBinding {
    TComboBox *Core;
    QComboBox *Widget;
  };
  struct TVisibleBinding {
    const bool *Visible;
    QWidget *Widget;
  };
  static void SyncEdit(const TEditBinding &binding);
  static void SyncCombo(const TComboBinding &binding);

  std::vector<TEditBinding> Edits;
  std::vector<TComboBinding> Combos;
  std::vector<TVisibleBinding> Visibles;
};
