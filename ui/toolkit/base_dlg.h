#pragma once
// Base of every dialog: the user-interface font, and a background in the window colour with a
// strip in the button colour behind the OK and Cancel buttons. The panes a NAS page embeds are
// not dialogs; they derive from CBasePane (base_pane.h).

#include <QDialog>
#include <QPointer>

class QAbstractButton;
class QBoxLayout;
class QPushButton;

namespace tandrel {

class CBaseDlg : public QDialog {
    Q_OBJECT

  public:
    explicit CBaseDlg(QWidget* parent = nullptr);

    // The buttons whose row gets the strip; the strip begins 5 dialog units above the OK button,
    // or the Cancel button when there is no OK button.
    void SetOkButton(QAbstractButton* button);
    void SetCancelButton(QAbstractButton* button);

    // Where the strip begins; -1 when the dialog has neither button (all window colour).
    int FooterTop() const;

    // Appends the usual OK (189, the default button) and Cancel (190) row at the right of
    // `layout`, wired to accept() and reject(); returns OK.
    QPushButton* AddOkCancelRow(QBoxLayout* layout);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPointer<QAbstractButton> ok_;
    QPointer<QAbstractButton> cancel_;
};

}  // namespace tandrel
