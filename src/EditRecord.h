#pragma once

#include <string>
#include <vector>

// The editor's choices at the moment the user shares: written into
// App::_editData, read by the export and by the editor rebuilt after sharing.
struct EditRecord {
    // Always "QuorvelScreenshot" when the editor writes it.
    std::string eventName;
    // -1 for no effect, else the effect id 0..6.
    int filterID = -1;
    // One preset id per face of App::staticfaces, in that order; 0 for none.
    std::vector<int> warps;
    // Warp strength, 0.5 to 1.5.
    double sliderS = 1;
};
