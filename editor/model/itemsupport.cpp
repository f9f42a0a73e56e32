#include "editor/model/itemsupport.h"

int revertFromList(schitem* item, pageItemList& list) {
    list2pPos pos = nullptr;
    if (list.find(item, pos)) list.removeAt(pos);
    if (item->older) item->older->flags &= ~ITEM_SUPERSEDED;
    item->flags |= ITEM_TRANSIENT | ITEM_REVERTED;
    return 0;
}
