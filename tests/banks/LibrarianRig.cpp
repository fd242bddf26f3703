/*
 * Keeps the favourites page registered for an object's lifetime; the destructor replaces its
 * factory with an empty one.
 */
#include "LibrarianRig.h"

#include "browser/FavouritesPage.h"
#include "window/PageRegistry.h"

namespace tq_librarian
{

Page_Registrations::Page_Registrations()
{
    qvr_gui::register_favourites_page();
}

Page_Registrations::~Page_Registrations()
{
    qvr_gui::Page_Registry::set_factory("Favourites", {});
}

} // namespace tq_librarian
