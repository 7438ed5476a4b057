#pragma once
// The status words tasks come with from the NAS, as the task list shows them. The NAS always
// sends them in English; the list shows the known ones in the user's language and any other word
// as it came. The NAS's word stays the key: categories, counts, notices and sorting use it.

#include <QString>
#include <string_view>
#include <vector>

namespace tandrel {

// The string-table id of a status word the NAS sends ("Downloading"); 0 for a word this
// program does not know. Words are compared exactly, as the categories compare them.
int TaskStatusTextId(std::u16string_view status);

// The shown texts of the known words in the language of the texts, made once per list.
class TaskStatusTexts {
  public:
    TaskStatusTexts();

    // The word in the user's language; an unknown word as it came.
    QString Shown(const QString& status) const;
    // The shown text of every known word.
    std::vector<QString> ShownTexts() const;

  private:
    struct Entry {
        QString word;
        QString shown;
    };
    std::vector<Entry> entries_;
};

}  // namespace tandrel
