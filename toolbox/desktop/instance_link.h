#pragma once
// One running copy of a program per session: the first one owns a well-known name on the
// session bus and serves a few methods without arguments at an object path; a later copy
// asks it, through one of them, to show itself, and ends.

#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace toolbox {

struct InstanceAddress {
    QString busName;    // org.velquin.Editor
    QString objectPath; // /org/velquin/Editor
    QString interface;  // org.velquin.Editor
};

class InstanceServer {
public:
    using Methods = std::map<QString, std::function<void()>>;
    InstanceServer(InstanceAddress address, Methods methods);
    ~InstanceServer();
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;

    // Serves on the session bus (or the named connection). False when there is no bus or
    // another process owns the name.
    bool start(const QString& connectionName = {});
    void stop();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

enum class InstanceAnswer {
    Answered, // the running copy took the call
    NoOwner,  // nobody owns the name (or there is no bus)
    Failed,   // the owner did not answer in time or refused the call
};

// Calls method on whoever owns the address's name, waiting up to timeoutMs for the answer.
InstanceAnswer CallRunningInstance(const InstanceAddress& address, const QString& method,
                                   const QString& connectionName = {}, int timeoutMs = 10000);

// Whether a process other than this one owns the name.
bool InstanceRunning(const QString& busName, const QString& connectionName = {});

} // namespace toolbox
