#pragma once

namespace runtime {

// How the process hands memory back to the system.
class MemoryPolicy {
  public:
    // Freed blocks stay with the process for its next use instead of going
    // back to the system at once. Every face search, export and photo makes
    // and frees the same tens of megabytes (pictures, planes, the parsed
    // cascade); taken afresh from the system, their pages are cleared and
    // mapped one fault at a time on each use, which costs a search more than
    // a whole scan step. Called once at start-up; the amounts are generous
    // next to the largest working photo's needs.
    static void keepFreedMemory();
    // Gives the freed memory the process holds back to the system now,
    // leaving the policy above in place for what is freed afterwards. For
    // the moments after which nothing of that size is made again soon: the
    // start-up's pictures and lists, all gone once the main menu stands.
    static void giveBackFreedMemory();
};

}  // namespace runtime
