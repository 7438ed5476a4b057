#pragma once
// The small window that appears when the NAS is slow to answer a request the user waits for:
// it names the NAS and offers Cancel. It cannot be closed any other way than by Cancel or by the
// end of the wait.

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace tandrel {

class CRequestWaitWindow : public QDialog {
    Q_OBJECT

  public:
    CRequestWaitWindow(const QString& host, std::function<void()> onCancel,
                       QWidget* parent = nullptr);

    QPushButton* cancelButton() const { return cancel_; }
    bool cancelled() const { return cancelled_; }

  public slots:
    // Escape and the title bar's close ask for Cancel.
    void reject() override;

  private:
    void Cancel();

    std::function<void()> onCancel_;
    QPushButton* cancel_ = nullptr;
    bool cancelled_ = false;
};

}  // namespace tandrel
