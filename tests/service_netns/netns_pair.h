#pragma once
// Two network namespaces of this test joined by a veth pair, made with iproute2 and removed
// again (with every process left inside) however the test ends. Nothing here touches the
// machine's own interfaces: both ends of the pair are created inside the namespaces.

#include <sys/types.h>

#include <string>
#include <vector>

namespace tandrel::hltest {

class NetnsPair {
  public:
    // `addressesA` and `addressesB` ("10.231.0.1/24") go on the two ends of the pair.
    NetnsPair(std::vector<std::string> addressesA, std::vector<std::string> addressesB);
    ~NetnsPair();
    NetnsPair(const NetnsPair&) = delete;
    NetnsPair& operator=(const NetnsPair&) = delete;

    bool ready() const { return ready_; }
    const std::string& failure() const { return failure_; }
    const std::string& a() const { return a_; }
    const std::string& b() const { return b_; }

    // The argument list that runs `program` inside namespace `ns` ("ip netns exec ...").
    static std::string IpProgram();
    std::vector<std::string> Exec(const std::string& ns, const std::string& program,
                                  const std::vector<std::string>& args) const;

    // A default route in `ns` through `gateway`: addresses on no subnet there then lead somewhere
    // that never answers (the other namespace does not forward), as on a LAN with a router.
    bool AddDefaultRoute(const std::string& ns, const std::string& gateway) const;

    // Removes namespaces an earlier run of this test left behind (its process is gone).
    static void RemoveStale();

  private:
    static int Run(const std::vector<std::string>& args, std::string* output = nullptr);
    static void Remove(const std::string& ns);

    std::string a_;
    std::string b_;
    bool ready_ = false;
    std::string failure_;
};

}  // namespace tandrel::hltest
