async fn r#match() { x().await }
