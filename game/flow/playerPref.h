#pragma once

#include <string>
#include <string_view>
#include <vector>

// The saved-data cache: a fixed set of preference keys mirrored in static fields. A caller that changes a
// field calls saveData() at once; nobody writes these keys directly. Main thread only.
class playerPref {
public:
    playerPref() = delete;

    // Decimal numbers of the unlocked Modes values; stored joined with ",".
    static std::vector<std::string> modeSelection; // ["1"]
    static int firstTimeLoaded;                    // 1
    static int Music;                              // 1 on, 0 off
    static int Sound;                              // 1 on, 0 off
    static int NewQuality;                         // 0
    static int Coins;                              // 30
    static int Cash;                               // 30
    // 1.5: starting look sensitivity; loaded, never saved. A stored value that is not a positive number
    // loads as 1.5 with an error line.
    static float PlayerSensitivity;
    static std::string InventoryData; // JSON record, empty
    static std::string ShopData;      // empty
    static std::string BagData;       // JSON record, empty

    // Overwrites each field whose key the store holds; a field whose key is absent keeps its value, and so
    // does one whose stored value has another type (with an error line). Never writes to the store.
    static void loadData();
    // Writes every field but PlayerSensitivity. Requests no flush.
    static void saveData();

    // The stored form of modeSelection: elements joined with ",", no spaces, no trailing separator.
    static std::string joinModes(const std::vector<std::string>& modes);
    // Splits on ",", keeping empty pieces (so "" is one empty element).
    static std::vector<std::string> splitModes(std::string_view text);
};
