// The wire under the programs' talk with the application bridge: a named shared block of 64 slots
// of 1,024 bytes, a named mutex over the map of free slots, one registered window message that
// carries a command code (wParam) and the offset of a record in the block (lParam), and temporary
// files for texts too long for a slot.
//
// Two kinds of traffic. A request goes synchronously to its target (the bridge, or another program
// directly) and may bring back a reply text. A one-way record always goes to the bridge, which
// handles it when it is addressed to the bridge and otherwise copies it into a fresh slot and posts
// the copy to the addressee. Who frees a slot:
//
//     request (to the bridge or to a program)     the sender, after its send returns
//     one-way record addressed to the bridge      the bridge, on release
//     one-way record addressed to a program       the sender frees its own slot after the send; the
//                                                 bridge's posted copy is freed by the addressee
//
// Slot owners. The block lives while some program has it open, so it outlives a program that dies
// with slots taken. Each slot therefore records the id (receiving window) of the party that will
// free it: the sender, or for a one-way record to the bridge the bridge, or for a forwarded copy
// its addressee. A slot whose owner's window no longer exists is free again
// (ipcSlotsReclaim): when a program opens a block that already existed, and when an allocation
// finds every slot taken.
//
// Receiving side: a program's receiving window passes every message to bridgeReceive; when that
// returns 1 with a record, it calls its link's handler with the code and the record, then
// bridgeReleaseRecord with the same record, and returns the handler's result. When bridgeReceive
// returns 1 with no record, the window answers 0 and calls neither.
//
// Single-threaded, like the programs: all of this runs on the program's one thread.
#pragma once

#include "platform/base/types.h"

#include <cstddef>
#include <cstdint>
#include <string>

// ---- Names and sizes --------------------------------------------------------------------------
inline constexpr const char* ipcBlockName = "trow@mem.tmp";
inline constexpr const char* ipcMutexName = "TrowMemMapMutexName";
inline constexpr const char* ipcMessageName = "trowMsg16.6.0";
inline constexpr const char* bridgeWindowClass = "QuaroKelborLiaisorWnd16.6.0";
inline constexpr const char* bridgeWindowTitle = "Kelbor Application Bridge";

inline constexpr int ipcSlotCount = 64;
inline constexpr int ipcSlotSize = 1024;
inline constexpr std::size_t ipcMapSize = 64;                                        // offset of slot 0
inline constexpr std::size_t ipcSlotsEnd = ipcMapSize + ipcSlotCount * ipcSlotSize;  // 65,600
// After the slots: one 32-bit owner id a slot (0 while free).
inline constexpr std::size_t ipcBlockSize = ipcSlotsEnd + ipcSlotCount * 4;
inline constexpr int ipcHeadSize = 24;       // the five fields and the first 4 bytes of the text
inline constexpr int ipcInlineLimit = 1000;  // text bytes (with the NUL) that stand in a slot
inline constexpr const char* ipcSpillPrefix = "IPC";

// A record in a slot (or a receiver's heap copy of one). Little-endian 32-bit fields.
struct ipcRecord {
    std::uint32_t target;  // addressee's id; 0 = the bridge
    std::uint32_t sender;  // sender's own id (0 when the bridge sends)
    // Request, on the way in: the reply capacity in bytes (1..1000); on the way back: the reply
    // bytes written into the text. -1: one-way. 0: a copy the bridge made to forward a one-way
    // record.
    std::int32_t reply;
    // 0: the text stands here. Greater than 0: `text` is the path of a temporary file, and this is
    // the real text's length with its NUL.
    std::int32_t textLength;
    // 0 in a slot; in a receiver's heap copy, the offset of the slot it was made from.
    std::uint32_t link;
    char text[ipcSlotSize - 20];
};
static_assert(sizeof(ipcRecord) == ipcSlotSize);

// The link state of this program (one per process).
struct bridgeLinkState {
    UINT messageId = 0;         // the registered message; 0 while not connected
    DWORD ownId = 0xFFFFFFFFu;  // own receiving window as a number; 0 in the bridge itself;
                                // all bits set before the first connection and after disconnection
    HWND bridgeWindow = 0;      // the bridge's receiving window (in the bridge: its own)
    DWORD parentId = 0;         // id of the program that had this one started; 0 when none
};
bridgeLinkState& bridgeLink();

// ---- The block ----------------------------------------------------------------------------------
// 1 when the mutex and the block are open (the first opener marks every slot free); else 0. A
// program that finds the block already there frees the slots of owners that are gone.
int ipcSlotsOpen();
void ipcSlotsClose();
bool ipcSlotsAreOpen();
// The start of the block, or null while it is closed.
unsigned char* ipcSlotBase();
// The slot at `offset` (64 + 1024 i, i = 0..63); null for any other offset or while closed.
ipcRecord* ipcSlotAt(std::uint32_t offset);
// A slot's offset from the start of the block; 0 for anything that is not a slot.
std::uint32_t ipcSlotOffset(const ipcRecord* record);

// A free slot, taken for this program, or null: waits up to 5,000 ms for the mutex and scans the map
// up to 100 times, 1 ms apart. `size` is not used: every slot is 1,024 bytes.
ipcRecord* ipcSlotAlloc(unsigned size);
// Marks the slot free (nothing is freed when the mutex cannot be had or it is no slot).
void ipcSlotFree(ipcRecord* record);
// Records `ownerId` as the party that will free the slot (the bridge hands the copy it forwards to
// the addressee this way).
void ipcSlotHandOver(ipcRecord* record, DWORD ownerId);
// The id recorded for a slot; 0 when free or unknown.
DWORD ipcSlotOwner(const ipcRecord* record);
// Frees every taken slot whose owner's window no longer exists; returns how many. Does nothing in
// a program that has not joined the other processes (it cannot tell who is alive).
int ipcSlotsReclaim();

// ---- Long texts ---------------------------------------------------------------------------------
// Writes the text and its NUL to a new file "IPC????????" (exclusive open, mode 0600) in the user's
// temporary folder; 1 with its path in `path`, else 0.
int bridgeSpillText(std::string& path, const char* text);
// Whether `path` names a file that bridgeSpillText could have made: directly in the temporary
// folder, named "IPC" and eight letters or digits.
bool bridgeIsSpillPath(const char* path);
// Removes the file of a record whose text travelled in one (text length > 0 and a spill path);
// for the bridge when it cannot pass on a one-way record that carries a file.
void bridgeDropSpilledText(const ipcRecord* record);

// ---- Sending ------------------------------------------------------------------------------------
// Sends `text` (null = empty) with `code` to `targetId` (0 = the bridge) and waits for the handler.
// `replyLength` gives the capacity of `reply` on the way in (the record carries at most 1000) and
// receives the reply's length when the receiver wrote one. Returns the handler's result, 0 when
// nothing was sent (not connected, no bridge, no slot, no file).
long bridgeRequest(WORD code, const char* text, DWORD targetId, char* reply, unsigned* replyLength);
// Sends a one-way record to the bridge, addressed to `targetId` (0 = the bridge itself). Returns
// the bridge's result, 0 when nothing was sent.
long bridgePost(WORD code, const char* text, DWORD targetId);

// ---- Receiving ----------------------------------------------------------------------------------
// 0 when `message` is not the bridge message. Else 1, with `*code` from wParam and `*record` the
// record to hand to the handler: the slot itself, or (outside the bridge) a heap copy holding the
// whole text of a record whose text came in a file; the file is read and deleted here. A record
// that cannot be handed on (an offset that is no slot, a file path the transport did not make, no
// memory) gives 1 with a null record.
int bridgeReceive(UINT message, WPARAM wParam, LPARAM lParam, ipcRecord** record, WORD* code);
// Ends the handling of a record bridgeReceive gave: frees what the receiver must free and brings a
// request's reply back to the sender's slot. Null is ignored.
void bridgeReleaseRecord(ipcRecord* record);
