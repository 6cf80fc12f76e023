#[export_name = "x"] static r#type: Option<&'static [u8]> = None;
