// How the editor keeps the workspace manager informed: opened and closed design files and a
// changed library path become the manager's text words, sent one-way through the bridge link of
// the program that calls it (the notifier keeps no link of its own). It lives beside the bridge
// client so that the editor, below the workspace engine, reaches it; the engine's shared library
// foliantcore exports it too.
#pragma once

class CDesignMgrApi {
public:
    virtual void workspaceFileOpened(const char* path) = 0;
    virtual void workspaceFileClosed(const char* path) = 0;
    // A null path stands for the simulator settings file's path.
    virtual void updateLibraryPath(const char* path) = 0;
    virtual ~CDesignMgrApi() = default;
};

// The largest text, its terminating zero included, that one word carries.
inline constexpr unsigned designMgrTextLimit = 1000;

class CDmApiImpl : public CDesignMgrApi {
public:
    void workspaceFileOpened(const char* path) override;
    void workspaceFileClosed(const char* path) override;
    void updateLibraryPath(const char* path) override;

private:
    void send(const char* word, const char* path);
    unsigned long managerId = 0;  // the manager's bridge id once found
};

// A new notifier (null when it cannot be made); the caller deletes it.
CDesignMgrApi* CreateDesignMgrApi();
