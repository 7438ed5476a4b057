/*
 * Makes task records for the Downloads panel tests and prepares the process they run in.
 * PrepareEnvironment passes its folders on through environment variables, while
 * InstallRecordingMessages needs the application object to exist already.
 */
#include "tests/downloads/downloads_test_support.h"

#include <QDir>
#include <QFile>
#include <cstdlib>

#include "ui/app/ornell_app.h"

namespace tandrel::testing {

// Being static, the list outlives each sink, and ids from one test stay until something clears
// them.
std::vector<int> RecordingMessages::shown;

TaskRecord Task(const std::u16string& key, const std::u16string& name, const std::u16string& status,
                const std::u16string& percent, const std::u16string& download) {
    TaskRecord task;
    task.taskKey = key;
    task.name = name;
    task.size = u"1.5 GB";
    task.percent = percent;
    task.download = download;
    task.upload = u"0 KB/s";
    task.etaText = u"00:10:00";
    task.status = status;
    // The start position 0 limits the match to the beginning of the key: "HF10" gives HTTP, "10"
    // gives BT.
    task.type = key.rfind(u"HF", 0) == 0 ? u"HTTP" : u"BT";
    return task;
}

std::vector<TaskRecord> ManyTasks(int count) {
    std::vector<TaskRecord> tasks;
    // A negative count would become a huge size here and make reserve throw.
    tasks.reserve(static_cast<size_t>(count));
    for (int i = 1; i <= count; ++i) {
        const std::u16string number = QString::number(i).toStdU16String();
        const std::u16string key = i % 10 == 0 ? u"HF" + number : number;
        tasks.push_back(Task(key, u"task " + number, i % 3 == 0 ? u"Finished" : u"Downloading"));
    }
    return tasks;
}

void PrepareEnvironment(const QString& folder) {
    const QByteArray registry = QDir(folder).filePath(QStringLiteral("registry.db")).toLocal8Bit();
    const QByteArray runtime = QDir(folder).filePath(QStringLiteral("run")).toLocal8Bit();
    QDir(folder).mkpath(QStringLiteral("run"));
    QFile::setPermissions(QString::fromLocal8Bit(runtime),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // setenv copies its text, so the local byte arrays may go away on return.
    setenv("VELMORA_REGISTRY", registry.constData(), 1);
    setenv("VELMORA_RUNTIME_DIR", runtime.constData(), 1);
    setenv("VELMORA_DISCOVERY", "off", 1);
}

void InstallRecordingMessages() {
    if (COrnellApp* app = COrnellApp::instance())
        app->SetMessageSink(std::make_unique<RecordingMessages>());
}

}  // namespace tandrel::testing
