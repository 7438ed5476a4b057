#pragma once
// The details sheet of a NAS page: the transfer information tab, the files tab and the NAS's
// speed graph.

#include "ui/toolkit/base_prop_sheet.h"

namespace tandrel {

class CContentPage;
class CSpeedPage;
class CTransInfoPage;
class NasSession;

class CTorrentInfoSheet : public CBasePropSheet {
    Q_OBJECT

  public:
    CTorrentInfoSheet(NasSession& session, int nasIndex, QWidget* parent = nullptr);

    void SetNasIndex(int nasIndex);

    CTransInfoPage* transferPage() const { return transfer_; }
    CContentPage* filesPage() const { return files_; }
    CSpeedPage* speedPage() const { return speed_; }

  private:
    CTransInfoPage* transfer_;
    CContentPage* files_;
    CSpeedPage* speed_;
};

}  // namespace tandrel
