#pragma once

namespace runtime {

// How the process hands memory back to the system.
class MemoryPolicy {
  public:
    // Freed memory goes back to the system at once: blocks of a picture's
    // size get mappings of their own, undone when they are freed, and little
    // free memory stays at a heap's end. For start-up, whose pictures are
    // decoded on the worker pool's threads (each with heaps of its own) and
    // freed once on the GPU: kept, they would stay resident for the whole
    // run. Called once at launch.
    static void returnFreedMemory();
    // Freed blocks stay with the process for its next use instead of going
    // back to the system at once. Every face search, export and photo makes
    // and frees the same tens of megabytes (pictures, planes, the parsed
    // cascade); taken afresh from the system, their pages are cleared and
    // mapped one fault at a time on each use, which costs a search more than
    // a whole scan step. Called once the main menu stands, before any
    // search; the amounts are generous next to the largest working photo's
    // needs.
    static void keepFreedMemory();
    // Gives the freed memory the process holds back to the system now,
    // whichever policy holds. For the moment start-up is over: nothing it
    // freed is made again.
    static void giveBackFreedMemory();
};

}  // namespace runtime
