// The filled-out NCOA Processing Order Form, page by page.
#pragma once

void show_order_form();
