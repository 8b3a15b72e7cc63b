#include "job/order_form.h"

// The Order Form pages are not built yet: the button leads on as if the form
// had been shown.
void show_order_form() {}
