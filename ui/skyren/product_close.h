#pragma once
// Asking the product that started the updater to close before its installer runs: the
// product's instance socket gets the "close" request, then the updater waits (without blocking
// its window) until the product's single-instance lock is free, or a time limit passes.

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <string>

namespace tandrel::skyren {

// Where a product listens and which lock it holds while it runs; empty for a product the
// updater does not know (then nothing is asked).
struct ProductInstance {
    QString socketPath;
    std::string lockName;
    std::string runtimeDir;
    std::string program;  // installed beside the updater; started again after the installer
};
ProductInstance FindProductInstance(const std::string& product);

class ProductCloser : public QObject {
    Q_OBJECT

  public:
    ProductCloser(ProductInstance instance, std::chrono::milliseconds wait,
                  QObject* parent = nullptr);

    // Sends "close" when the product runs, then emits closed() once its lock is free or the
    // wait is over (at once when it was not running).
    void Start();

  signals:
    void closed(bool asked);

  private:
    bool ProductRunning() const;
    void Poll();

    ProductInstance instance_;
    std::chrono::milliseconds wait_;
    std::chrono::steady_clock::time_point deadline_;
    QTimer poll_;
    bool asked_ = false;
};

}  // namespace tandrel::skyren
