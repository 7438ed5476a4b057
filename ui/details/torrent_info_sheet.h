#pragma once
// The details sheet of a NAS page: the transfer information tab and the files tab.

#include "ui/toolkit/base_prop_sheet.h"

namespace tandrel {

class CContentPage;
class CTransInfoPage;
class NasSession;

class CTorrentInfoSheet : public CBasePropSheet {
    Q_OBJECT

  public:
    CTorrentInfoSheet(NasSession& session, int nasIndex, QWidget* parent = nullptr);

    void SetNasIndex(int nasIndex);

    CTransInfoPage* transferPage() const { return transfer_; }
    CContentPage* filesPage() const { return files_; }

  private:
    CTransInfoPage* transfer_;
    CContentPage* files_;
};

}  // namespace tandrel
