#include "net/ZkOrvoUserPackets.h"

void ZkOptionalStockUpload::addStockCode_andMarketType(const std::string& code,
                                                       const std::string& market) {
    stockmarkets.push_back(market);
    stockcodes.push_back(code);
}

std::shared_ptr<ZkByteData> ZkOptionalStockUpload::pack() {
    // The lists are filled one at a time by addStockCode and addstockMartet as well, so a code
    // may lack its market; it then goes out with an empty one rather than reading past the list.
    std::string codes;
    for (size_t i = 0; i < stockcodes.size(); ++i) {
        if (i > 0) codes += ',';
        if (i < stockmarkets.size()) codes += stockmarkets[i];
        codes += '-';
        codes += stockcodes[i];
    }
    setUpoadCodes(codes);
    return ZkOrvoCommBiz::pack();
}
